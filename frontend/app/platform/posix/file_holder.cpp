#include "platform/file_holder.h"

namespace quillmark::frontend {

bool heldByAnotherProgram(const std::filesystem::path&)
{
    // An open file never keeps another process from writing it here.
    return false;
}

} // namespace quillmark::frontend
