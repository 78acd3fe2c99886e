// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/plot_geometry.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "engine/round_model.h"
#include "report/plot_probability.h"

namespace bexorel {

namespace {

// Far enough outside any page to draw nothing visible, small enough to scale.
constexpr long double kFarPixel = 1000000;

long double clampedPixel(long double v)
{
    if (std::isnan(v)) return kFarPixel;
    return std::clamp(v, -kFarPixel, kFarPixel);
}

// Column offset of a static portion and row offset of a probability, before
// they are rounded or truncated.
long double columnOffset(long double portion) { return kPlotScale * portion; }
long double rowOffset(long double probability) { return kPlotScale * (1 - probability); }
// The column offset of the hundredth i / 100, a whole pixel.
constexpr int hundredthOffset(int i) { return kPlotScale / 100 * i; }

// The curve's points: p^R at 0, the hundredths up to the stake limit or the
// all-win portion, the stake limit itself, the hundredths beyond it, and the
// all-win portion.
std::vector<CurveSample> samplesOf(const PlotQuantities& pq)
{
    using Column = CurveSample::Column;
    const auto reach = [&pq](long double portion) {
        return plottedReachProbability(pq.reliableRounds, portion, pq.winProb, pq.lineSum, pq.logTargetRatio);
    };
    const auto hundredth = [&](int i, bool beyond) {
        const long double portion = static_cast<long double>(i) / 100;
        return CurveSample{portion, reach(portion), Column::Hundredth, i, beyond};
    };
    std::vector<CurveSample> out;
    out.push_back({0, powl(pq.winProb, pq.reliableRounds), Column::Start, 0, false});
    const int n = std::min(pq.stakeLimitHundredths, pq.allWinHundredths);
    for (int i = 1; i <= n; ++i) out.push_back(hundredth(i, false));
    const bool beyond = pq.stakeLimitHundredths < pq.allWinHundredths;
    if (beyond) {
        out.push_back({pq.maxAsidePortion, reach(pq.maxAsidePortion), Column::StakeLimit, 0, false});
        for (int i = pq.stakeLimitHundredths + 1; i <= pq.allWinHundredths; ++i) out.push_back(hundredth(i, true));
    }
    out.push_back({pq.allWinPortion, reach(pq.allWinPortion), Column::AllWin, 0, beyond});
    return out;
}

class CurveBuilder {
public:
    CurveBuilder(const PlotQuantities& pq, PlotSurface surface) : pq_(pq), surface_(surface) {}

    Curve build() const
    {
        Curve curve;
        for (const CurveSample& s : samplesOf(pq_)) {
            if (s.beyondLimit && curve.beyondLimit.empty() && !curve.withinLimit.empty())
                curve.beyondLimit.push_back(curve.withinLimit.back());
            add(s.beyondLimit ? curve.beyondLimit : curve.withinLimit, column(s), s.probability);
        }
        return curve;
    }

private:
    int toPixel(long double v) const
    {
        return surface_ == PlotSurface::Screen ? roundPixel(v) : truncPixel(v);
    }
    int column(const CurveSample& s) const
    {
        switch (s.column) {
        case CurveSample::Column::Start:
            return 0;
        case CurveSample::Column::Hundredth:
            return hundredthOffset(s.hundredth);
        case CurveSample::Column::StakeLimit:
            // The stake-limit column is rounded on both surfaces.
            return roundPixel(columnOffset(s.portion));
        case CurveSample::Column::AllWin:
            break;
        }
        return toPixel(columnOffset(s.portion));
    }
    // A point whose probability is not a number is left out; every other
    // point lies in the plot area, its edges included.
    void add(std::vector<Pixel>& part, int column, long double probability) const
    {
        if (!std::isfinite(probability)) return;
        part.push_back({kPlotLeft + std::clamp(column, 0, kPlotScale),
                        kPlotTop + std::clamp(toPixel(rowOffset(probability)), 0, kPlotScale)});
    }

    const PlotQuantities& pq_;
    PlotSurface surface_;
};

}  // namespace

int roundPixel(long double v) { return static_cast<int>(nearbyintl(clampedPixel(v))); }
int truncPixel(long double v) { return static_cast<int>(truncl(clampedPixel(v))); }

PlotQuantities plotQuantities(const PlotInput& input)
{
    const VariantRecord& rec = input.record;
    PlotQuantities pq;
    pq.winProb = rec.winProb;
    pq.lineSum = rec.lineSum;
    pq.minLineProb = rec.minLineProb;
    pq.reliableRounds = rec.reliableRounds;
    pq.asidePortion = rec.asidePortion;
    pq.confidence = input.params.confidence;
    pq.logTargetRatio = input.params.logTargetRatio;
    pq.maxAsidePortion = largestAside(input.params.minStakeRatio, pq.lineSum, pq.minLineProb);
    pq.allWinPortion = (1 - pq.lineSum * expl(pq.logTargetRatio / pq.reliableRounds)) / (1 - pq.lineSum);
    pq.stakeLimitHundredths = truncPixel(100 * pq.maxAsidePortion);
    pq.allWinHundredths = truncPixel(100 * pq.allWinPortion);
    return pq;
}

PlotGeometry plotGeometry(const PlotInput& input, PlotSurface surface)
{
    // A run may be going on this thread's floating-point flags: the graph's
    // own arithmetic leaves them as it found them.
    std::fenv_t saved;
    std::feholdexcept(&saved);
    const PlotQuantities pq = plotQuantities(input);
    auto toPixel = [surface](long double v) {
        return surface == PlotSurface::Screen ? roundPixel(v) : truncPixel(v);
    };
    PlotGeometry g;
    // Bands between the odd and the even tenths, across and down.
    constexpr int tenth = kPlotScale / 10;
    for (int i = 0; i < 5; ++i) {
        g.grid[2 * i] = {{kPlotLeft, kPlotTop + tenth * (2 * i + 1)}, {kPlotRight, kPlotTop + tenth * (2 * i + 2)}};
        g.grid[2 * i + 1] = {{kPlotLeft + tenth * (2 * i + 1), kPlotTop}, {kPlotLeft + tenth * (2 * i + 2), kPlotBottom}};
    }
    g.frame = surface == PlotSurface::Screen ? Outline{kPlotAreaTopLeft, kPlotAreaBeyond}
                                             : Outline{kPlotAreaTopLeft, {kPlotRight, kPlotBottom}};
    const int yc = kPlotTop + toPixel(rowOffset(pq.confidence));
    g.confidenceLine = {{kPlotLeft, yc}, {kPlotRight, yc}};
    const int xa = kPlotLeft + toPixel(columnOffset(pq.asidePortion));
    g.portionLine = {{xa, kPlotTop}, {xa, kPlotBottom}};
    g.curve = CurveBuilder(pq, surface).build();
    std::fesetenv(&saved);
    return g;
}

std::vector<CurveSample> curveSamples(const PlotInput& input)
{
    std::fenv_t saved;
    std::feholdexcept(&saved);
    std::vector<CurveSample> out = samplesOf(plotQuantities(input));
    std::fesetenv(&saved);
    return out;
}

std::vector<AxisLabel> axisLabels()
{
    std::vector<AxisLabel> labels{
        {"0", {37, 315}}, {"k0", {332, 315}}, {"P", {22, 3}}, {"0", {22, 302}}};
    for (int n = 1; n <= 9; ++n) {
        const std::string text = "0," + std::to_string(n);
        labels.push_back({text, {32 + 30 * n, 315}});
        labels.push_back({text, {16, 302 - 30 * n}});
    }
    return labels;
}

}  // namespace bexorel
