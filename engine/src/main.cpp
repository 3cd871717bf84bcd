#include "quillmark/engine/engine.h"

// The engine takes no arguments, reads no standard input and prints nothing:
// its only report is message.ect. The exit status (0, or the number of the
// result code written) is for people debugging by hand; the front end does
// not read it.
int main()
{
    try {
        const auto code = quillmark::run_engine();
        return code ? static_cast<int>(*code) : 0;
    } catch (...) {
        return 70; // out of memory; nothing sensible to write
    }
}
