// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/picture_file.h"
#include "widgets/drawing.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>
#include <string>

namespace bexorel {
namespace {

TEST(PictureFile, TheTypeFollowsTheSuffixInAnyCase)
{
    const std::pair<const char*, bool> cases[] = {
        {"plan.svg", true}, {"plan.SVG", true}, {"dir.svg/plan.Svg", true},
        {"plan.png", false}, {"plan.svg.png", false}, {"svg", false}, {"plan", false}};
    for (const auto& [name, svg] : cases) EXPECT_EQ(isSvgName(name), svg) << name;
}

TEST(PictureFile, PngAndSvgBytesReadBack)
{
    QImage image = screenImage(QSize(3, 2));
    image.fill(Qt::white);
    image.setPixel(2, 1, qRgb(255, 0, 0));
    const QImage png = QImage::fromData(pngBytes(image), "PNG");
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), image);
    // The PNG keeps the screen's 96 dots per inch: it opens at its size in pixels.
    EXPECT_EQ(png.dotsPerMeterX(), 3780);
    EXPECT_EQ(png.dotsPerMeterY(), 3780);

    const QByteArray svg = svgBytes(QSize(40, 30), QStringLiteral("A title"),
                                    [](QPainter& painter) { painter.fillRect(QRect(0, 0, 10, 10), Qt::red); });
    EXPECT_TRUE(svg.contains("<title>A title</title>")) << svg.toStdString();
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 40 30\"")) << svg.toStdString();
    const QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 40, 30));
}

// What the name is on disk: "none", "file", "fifo", "folder" or "other".
std::string kindOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return "none";
    if (S_ISREG(st.st_mode)) return "file";
    if (S_ISFIFO(st.st_mode)) return "fifo";
    return S_ISDIR(st.st_mode) ? "folder" : "other";
}

// Save Image writes as the input files are saved: a new file or a plain
// file of the user's gets the picture whole; a FIFO, a folder or a missing
// folder is refused and left as it was.
TEST(PictureFile, OnlyAPlainFileOfTheUsersIsWrittenOrReplaced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray picture("\x89PNG picture");
    struct Case {
        const char* what;
        const char* name;
        std::function<bool(const QString&)> make;  // false: the target cannot be made
        QByteArray bytes;
        bool written;
        const char* reason;  // why it is not written
    };
    const auto plain = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("old") == 3;
    };
    const Case cases[] = {
        {"a new file", "new.png", [](const QString&) { return true; }, picture, true, ""},
        {"a plain file", "old.png", plain, picture, true, ""},
        {"nothing to write", "kept.png", plain, QByteArray(), false, "the picture could not be drawn"},
        {"a FIFO", "pipe.png", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0644) == 0; },
         picture, false, "Is a FIFO, not a regular file"},
        {"a folder", "folder.png", [](const QString& p) { return QDir().mkdir(p); }, picture, false,
         "Is a directory"},
        {"a missing folder", "missing/x.png", [](const QString&) { return true; }, picture, false,
         "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(c.make(path));
        const std::string before = kindOf(path);
        QString reason;
        EXPECT_EQ(writePictureFile(path, c.bytes, reason), c.written);
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(kindOf(path), c.written ? "file" : before);
        if (kindOf(path) == "file") {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.written ? c.bytes : QByteArray("old"));
        }
    }
    // Nothing but the targets is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 5);
}

}  // namespace
}  // namespace bexorel
