// The window's reader link: port, framer, packet handler, commands and discovery.
// (Development scaffold: the reader link replaces this file.)
#include <stdexcept>

#include "app/TfBrenuReridavuzuv.h"

namespace app {

struct TfBrenuReridavuzuv::ReaderLink {};

void TfBrenuReridavuzuv::ReaderLinkDeleter::operator()(ReaderLink* link) const { delete link; }

void TfBrenuReridavuzuv::createReaderLink() { readerLink_.reset(new ReaderLink); }

void TfBrenuReridavuzuv::readerStartup() { throw std::runtime_error("reader link not built"); }

}  // namespace app
