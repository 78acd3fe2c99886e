// SPDX-License-Identifier: GPL-3.0-or-later
// The comparison's rows behind the window's table: the cells as the runner
// writes them for reading, a number for sorting (Qt::UserRole; a figure not
// reached sorts last), and the best row by the figure chosen marked in bold
// on a light green.
#pragma once

#include <QAbstractTableModel>

#include <memory>
#include <optional>

#include "check/plan_compare.h"

namespace bexorel {

// The figures a row can be chosen by: a column and whether more is better.
struct BestFigure {
    const char* name;   // shown in the window's list
    int column;         // of compareColumns()
    bool higherBetter;
};
const std::vector<BestFigure>& bestFigures();

class CompareModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CompareModel(QObject* parent = nullptr);

    // New rows, none done, or a whole comparison.
    void setResults(std::shared_ptr<CompareResults> results);
    // One row's figures, as they come in.
    void setRow(std::size_t row, const CompareRow& figures);
    const CompareResults* results() const { return results_.get(); }

    // The figure the best row is chosen by (an index of bestFigures()).
    void setBestFigure(int figure);
    int bestFigure() const { return best_; }
    // The best row among those done (an index of the inputs), if any.
    std::optional<std::size_t> bestRow() const { return bestRow_; }
    // A cell's number for sorting and choosing; none when not reached.
    std::optional<double> number(std::size_t row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void chooseBest();

    std::shared_ptr<CompareResults> results_;
    int best_ = 0;
    std::optional<std::size_t> bestRow_;
};

}  // namespace bexorel
