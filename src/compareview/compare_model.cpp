// SPDX-License-Identifier: GPL-3.0-or-later
#include "compareview/compare_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <limits>

#include "check/compare_text.h"

namespace bexorel {

const std::vector<BestFigure>& bestFigures()
{
    static const std::vector<BestFigure> figures = {
        {"Reached, the rule chosen", -1, true},
        {"Reached under stop", 4, true},
        {"Reached under raise", 5, true},
        {"Reached within R", 6, true},
        {"Fewest real rounds", 7, false},
        {"Fewest median rounds", 8, false},
        {"Fewest stopped", 9, false},
        {"Smallest fall", 10, false},
        {"Lowest break-even factor", 11, false},
        {"Reached, 2 % less likely", 12, true},
    };
    return figures;
}

CompareModel::CompareModel(QObject* parent) : QAbstractTableModel(parent) {}

void CompareModel::setResults(std::shared_ptr<CompareResults> results)
{
    beginResetModel();
    results_ = std::move(results);
    endResetModel();
    chooseBest();
}

void CompareModel::setRow(std::size_t row, const CompareRow& figures)
{
    if (!results_ || row >= results_->rows.size()) return;
    results_->rows[row] = figures;
    results_->done[row] = true;
    emit dataChanged(index(static_cast<int>(row), 0), index(static_cast<int>(row), columnCount() - 1));
    chooseBest();
}

void CompareModel::setBestFigure(int figure)
{
    best_ = figure;
    chooseBest();
}

std::optional<double> CompareModel::number(std::size_t r, int column) const
{
    if (!results_ || r >= results_->rows.size()) return std::nullopt;
    if (column == 0) return static_cast<double>(r + 1);
    if (!results_->done[r]) return std::nullopt;
    const CompareRow& row = results_->rows[r];
    const auto rounds = [](Rounds n) { return n < 0 ? std::optional<double>() : std::optional<double>(n); };
    switch (column) {
    case 2:
        return row.tableRounds;
    case 3:
        return rounds(row.modelRounds);
    case 4:
        return static_cast<double>(row.reachStop.value);
    case 5:
        return static_cast<double>(row.reachRaise.value);
    case 6:
        return static_cast<double>(row.reachWithinR.value);
    case 7:
        return rounds(row.roundsForConfidence.value);
    case 8:
        return rounds(row.medianRounds.value);
    case 9:
        return static_cast<double>(row.stoppedAtMinimum.value);
    case 10:
        return static_cast<double>(row.largestFallMedian.value);
    case 11:
        return row.breakEvenFactor < 0 ? std::optional<double>() : static_cast<double>(row.breakEvenFactor);
    case 12:
        return row.lessLikelyPaths == 0 ? std::optional<double>() : static_cast<double>(row.reachLessLikely.value);
    default:
        return std::nullopt;
    }
}

void CompareModel::chooseBest()
{
    const std::optional<std::size_t> before = bestRow_;
    bestRow_.reset();
    if (results_ && best_ >= 0 && best_ < static_cast<int>(bestFigures().size())) {
        const BestFigure& f = bestFigures()[static_cast<std::size_t>(best_)];
        const int column = f.column >= 0 ? f.column : results_->settings.atMinimum == AtMinimum::Raise ? 5 : 4;
        std::optional<double> bestValue;
        // The first row in the table's order wins a tie.
        for (std::size_t r = 0; r < results_->rows.size(); ++r) {
            const std::optional<double> v = number(r, column);
            if (!v) continue;
            if (!bestValue || (f.higherBetter ? *v > *bestValue : *v < *bestValue)) {
                bestValue = v;
                bestRow_ = r;
            }
        }
    }
    if (before == bestRow_) return;
    for (const std::optional<std::size_t>& r : {before, bestRow_})
        if (r) emit dataChanged(index(static_cast<int>(*r), 0), index(static_cast<int>(*r), columnCount() - 1));
}

int CompareModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !results_ ? 0 : static_cast<int>(results_->rows.size());
}

int CompareModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(compareColumns().size());
}

QVariant CompareModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !results_) return {};
    const auto r = static_cast<std::size_t>(index.row());
    const bool best = bestRow_ && *bestRow_ == r;
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(compareCell(*results_, r, static_cast<std::size_t>(index.column()), true));
    case Qt::UserRole: {
        if (index.column() == 1) return QString::fromStdString(results_->rows[r].label);
        const std::optional<double> v = number(r, index.column());
        return v ? *v : std::numeric_limits<double>::infinity();
    }
    case Qt::TextAlignmentRole:
        return index.column() == 1 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole: {
        if (!best) return {};
        QFont f;
        f.setBold(true);
        return f;
    }
    case Qt::BackgroundRole:
        return best ? QBrush(QColor(210, 240, 210)) : QVariant();
    case Qt::ToolTipRole:
        return best ? QStringLiteral("The best row by the figure chosen") : QVariant();
    default:
        return {};
    }
}

QVariant CompareModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    const CompareColumn& c = compareColumns()[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole) return QString::fromUtf8(c.heading);
    if (role == Qt::ToolTipRole) return QString::fromUtf8(c.tip);
    return {};
}

}  // namespace bexorel
