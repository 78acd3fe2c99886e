// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows of long computations share: a setting's field in a
// form, and the row under the settings with the progress, Stop and the
// message line.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class QBoxLayout;
class QFormLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace bexorel {

// A whole number typed with digits only, blanks around it allowed.
std::optional<std::uint64_t> typedWholeNumber(const QString& text);

QLineEdit* addSettingField(QFormLayout* form, const char* name, const QString& label, const QString& text,
                           const QString& hint);

// The progress bar (0 to 1000, no text), "Stop" (StopBut) and the message
// line (MessageLabel), added to the layout as a row.
struct RunRow {
    QProgressBar* progress = nullptr;
    QPushButton* stop = nullptr;
    QLabel* message = nullptr;
};
RunRow addRunRow(QBoxLayout* layout);

}  // namespace bexorel
