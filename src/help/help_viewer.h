// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer: the program's HTML guide in a text browser window.
#pragma once

#include <QString>

class QTextBrowser;
class QWidget;

namespace bexorel {

// The help context of the graph window's section.
constexpr int kGraphHelpContext = 5;
// The help context of the plan-check window's section.
constexpr int kPlanCheckHelpContext = 8;
// The help context of the comparison window's section.
constexpr int kCompareHelpContext = 9;

// The guide, compiled into the program's resources.
inline constexpr const char* kGuideUrl = "qrc:/help/guide.html";

// Opens the guide at its contents.
void showHelpContents(QWidget* parent);
// Opens the guide at the section of a context number; an unknown number
// opens it at its contents.
void showHelpContext(int context, QWidget* parent);

// The anchor of a context's section in the guide; empty for an unknown number.
QString helpAnchor(int context);

// The one help window, once it has been opened; null before that.
QTextBrowser* helpWindow();

}  // namespace bexorel
