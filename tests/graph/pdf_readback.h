// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a printed PDF back in tests: the poppler tools' output and a part
// of a page rendered at 1200 dpi, addressed in printer pixels.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPageSize>
#include <QPoint>
#include <QPointF>
#include <QPrinter>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdlib>

namespace bexorel::test {

// The printer of a test prints an A4 page at 300 dpi to the PDF file.
inline void printToPdf(QPrinter& printer, const QString& file)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(300);
    printer.setPageSize(QPageSize(QPageSize::A4));
}

// Output of a poppler tool, or empty when it cannot run.
inline QByteArray runTool(const QString& tool, const QStringList& args)
{
    QProcess process;
    process.start(tool, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    return process.readAllStandardOutput();
}

// A part of the printed page, rendered at four times the printer's 300 dpi
// (poppler smooths images that it enlarges less), read in printer pixels
// relative to the picture's corner (left, top).
class RenderedArea {
public:
    RenderedArea(const QString& pdf, const QString& base, QPointF pagePoints, QPoint corner,
                 QRect area)
        : origin_(pagePoints * (1200.0 / 72) + QPointF(corner) * 4)
    {
        const QPoint from = (origin_ + QPointF(area.topLeft()) * 4).toPoint();
        from_ = from;
        runTool("pdftoppm", {"-r", "1200", "-png", "-singlefile", "-x", QString::number(from.x()), "-y",
                             QString::number(from.y()), "-W", QString::number(area.width() * 4),
                             "-H", QString::number(area.height() * 4), pdf, base});
        image_.load(base + ".png");
    }
    bool isNull() const { return image_.isNull(); }
    // The colour at the centre of printer pixel (x, y).
    QRgb at(int x, int y) const
    {
        const QPointF centre = origin_ + QPointF(x + 0.5, y + 0.5) * 4;
        return image_.pixel((centre - QPointF(from_)).toPoint());
    }

private:
    QPointF origin_;
    QPoint from_;
    QImage image_;
};

inline bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b)) < 40;
}

}  // namespace bexorel::test
