#pragma once
// Registration of the trade-document windows with the window opener.

namespace jxc {
class WindowOpener;
}

namespace jxc::documents {

// Registers the document windows and the dialogs they open by name.
void registerDocumentWindows(WindowOpener& opener);

}  // namespace jxc::documents
