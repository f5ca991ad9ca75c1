// What the start gives back once the first window is drawn: the font files' pages, without which
// texts still draw as before.
#include "platform/start_memory.h"
#include "platform/window_style.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>

namespace {

// The resident kilobytes of the program's mappings of font files.
long residentFontKilobytes() {
    std::ifstream smaps("/proc/self/smaps");
    long total = 0;
    bool font = false;
    for (std::string line; std::getline(smaps, line);) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 16) {
            const std::string path = line.substr(line.find_last_of(' ') + 1);
            font = path.size() > 4 &&
                   (path.ends_with(".ttf") || path.ends_with(".ttc") || path.ends_with(".otf"));
        } else if (font && line.rfind("Rss:", 0) == 0) {
            total += std::stol(line.substr(4));
        }
    }
    return total;
}

QImage drawn(const char* family, const QString& text) {
    QImage image(400, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(platform::designFont(family, 20));
    p.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

} // namespace

TEST(StartMemory, FontPagesLetGoOfStillDrawTheSameTexts) {
    const QString text = QStringLiteral("巧匠宝典 资料查找 数据计算");
    const QImage before = drawn("楷体", text);
    ASSERT_GT(residentFontKilobytes(), 0) << "no font file mapped: the test shows nothing";
    platform::letGoOfStartMemory();
    EXPECT_EQ(residentFontKilobytes(), 0);
    EXPECT_EQ(drawn("楷体", text), before);
    // Glyphs never drawn before are read from the files again.
    const QString other = QStringLiteral("离开帮助打开程序木鱼山");
    const QImage fresh = drawn("宋体", other);
    platform::letGoOfStartMemory();
    EXPECT_EQ(drawn("宋体", other), fresh);
    EXPECT_EQ(drawn("楷体", text), before);
}
