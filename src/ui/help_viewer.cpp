/*
 * Both help calls return at once, ignoring their arguments and opening nothing.
 */
#include "help_viewer.h"

namespace bexorel {

void showHelpContents(QWidget*) {}
void showHelpContext(int, QWidget*) {}

}  // namespace bexorel
