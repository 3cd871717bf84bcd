#pragma once

#include <QFont>

namespace quillmark::frontend {

// A small screen font at 6.75 pt, standing in for "Small Fonts" where the
// system has no font of that name.
QFont smallFont();

} // namespace quillmark::frontend
