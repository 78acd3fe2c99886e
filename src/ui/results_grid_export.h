// SPDX-License-Identifier: GPL-3.0-or-later
// "Export..." of the results table: every stored variant, in the table's
// order, to a CSV file that the user picks.
#pragma once

#include <QString>

class QWidget;

namespace bexorel {

class Dialogs;
class Engine;
class ResultsGrid;

// The object name of the export's save dialog.
inline constexpr const char* kExportDialogName = "ExportDialog";

// Asks for the file (proposing the input file's name with ".csv") and writes
// it atomically; a file that cannot be written is reported in a warning.
void exportStoredVariants(QWidget* parent, Dialogs& dialogs, const Engine& engine,
                          const ResultsGrid& grid, const QString& inputName);

}  // namespace bexorel
