// SPDX-License-Identifier: GPL-3.0-or-later
#include "planview/run_controls.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <charconv>
#include <string>

namespace bexorel {

std::optional<std::uint64_t> typedWholeNumber(const QString& text)
{
    const std::string t = text.trimmed().toStdString();
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

QLineEdit* addSettingField(QFormLayout* form, const char* name, const QString& label, const QString& text,
                           const QString& hint)
{
    auto* ed = new QLineEdit(text);
    ed->setObjectName(name);
    ed->setToolTip(hint);
    ed->setMaximumWidth(110);
    form->addRow(label, ed);
    return ed;
}

RunRow addRunRow(QBoxLayout* layout)
{
    RunRow row;
    auto* line = new QHBoxLayout;
    row.progress = new QProgressBar;
    row.progress->setObjectName("Progress");
    row.progress->setRange(0, 1000);
    row.progress->setTextVisible(false);
    row.stop = new QPushButton("Stop");
    row.stop->setObjectName("StopBut");
    row.message = new QLabel;
    row.message->setObjectName("MessageLabel");
    row.message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(row.progress, 1);
    line->addWidget(row.stop);
    line->addWidget(row.message, 2);
    layout->addLayout(line);
    return row;
}

}  // namespace bexorel
