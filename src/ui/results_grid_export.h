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
struct RunRecord;

// Asks for the file (proposing the run's input file's name with ".csv") and writes
// it atomically, with the amounts and the comment lines of the run that
// made the table; a file that cannot be written is reported in a warning.
void exportStoredVariants(QWidget* parent, Dialogs& dialogs, const Engine& engine, const RunRecord& run);

}  // namespace bexorel
