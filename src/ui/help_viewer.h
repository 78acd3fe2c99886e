// The help viewer: the program's HTML guide in a text browser window.
#pragma once

class QWidget;

namespace bexorel {

// The help context of the graph window's section.
constexpr int kGraphHelpContext = 5;

// Opens the guide at its contents.
void showHelpContents(QWidget* parent);
// Opens the guide at the section of a context number.
void showHelpContext(int context, QWidget* parent);

}  // namespace bexorel
