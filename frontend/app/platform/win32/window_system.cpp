#include "platform/window_system.h"

namespace quillmark::frontend {

void chooseWindowSystem()
{
}

void keepWindowSystemChoiceToThisProgram()
{
}

} // namespace quillmark::frontend
