// A text fits its control exactly to the pixel: as high and as wide as it needs, not one less.
#include "platform/text_fit.h"

#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

#include <climits>

TEST(TextFits, ToThePixelOnOneLineAndWrapped) {
    QLabel line(QStringLiteral("资料查找"));
    const QFontMetrics m(line.font());
    line.resize(m.horizontalAdvance(line.text()), m.height());
    EXPECT_TRUE(platform::textFits(&line));
    line.resize(m.horizontalAdvance(line.text()) - 1, m.height());
    EXPECT_FALSE(platform::textFits(&line));
    line.resize(m.horizontalAdvance(line.text()), m.height() - 1);
    EXPECT_FALSE(platform::textFits(&line));

    QLabel wrapped(QStringLiteral("请在此输入要找的文档名（可任意选取文件名中的一部分文字）"));
    wrapped.setWordWrap(true);
    const int width = 4 * m.horizontalAdvance(QStringLiteral("文"));
    const QRect needed =
        m.boundingRect(QRect(0, 0, width, INT_MAX), static_cast<int>(wrapped.alignment()) | Qt::TextWordWrap,
                       wrapped.text());
    ASSERT_GT(needed.height(), 2 * m.height()); // several lines
    wrapped.resize(width, needed.height());
    EXPECT_TRUE(platform::textFits(&wrapped));
    wrapped.resize(width, needed.height() - 1);
    EXPECT_FALSE(platform::textFits(&wrapped));
}
