// SPDX-License-Identifier: GPL-3.0-or-later
// The real boxes and dialogs, with the print dialog, the picture's name and
// the warnings answered by the test when it gives an answer.
#pragma once

#include <QPrintDialog>
#include <QString>

#include <functional>

#include "widgets/dialogs.h"

namespace bexorel::test {

struct AnsweredDialogs : QtDialogs {
    // Answers the print dialog without showing it; the real one when empty.
    std::function<bool(QPrintDialog&)> printAnswer;
    // The name Save Image gets; the real dialog when empty.
    std::function<QString(QWidget*)> pictureAnswer;
    // Takes the text of a warning in place of the box; the real box when empty.
    std::function<void(const QString&)> warningAnswer;

    bool runPrintDialog(QPrintDialog& dialog) override
    {
        return printAnswer ? printAnswer(dialog) : QtDialogs::runPrintDialog(dialog);
    }
    void warning(QWidget* parent, const QString& text) override
    {
        warningAnswer ? warningAnswer(text) : QtDialogs::warning(parent, text);
    }
    QString pictureFileName(QWidget* parent, const QString& proposed) override
    {
        return pictureAnswer ? pictureAnswer(parent) : QtDialogs::pictureFileName(parent, proposed);
    }
};

}  // namespace bexorel::test
