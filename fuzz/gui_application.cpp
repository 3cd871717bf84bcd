// The start of every fuzzer of the rich-text reader: documents need a QGuiApplication
// (fonts, the layout), on the offscreen platform, for the whole run.
#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static_cast<void>(new QGuiApplication(*argc, *argv)); // lives as long as the process
    return 0;
}
