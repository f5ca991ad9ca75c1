#include "platform/fonts.h"

#include <QFont>
#include <QStringList>

namespace platform {

namespace {

const QStringList serif = {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN")};
const QStringList sans = {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei")};
const QStringList kai = {QStringLiteral("AR PL UKai CN")};

} // namespace

QStringList standInFamilies() {
    return serif + sans + kai;
}

void mapWindowsFontFamilies() {
    for (const char* name : {"宋体", "新宋体", "SimSun", "NSimSun"})
        QFont::insertSubstitutions(QString::fromUtf8(name), serif);
    for (const char* name : {"黑体", "SimHei"})
        QFont::insertSubstitutions(QString::fromUtf8(name), sans);
    for (const char* name : {"楷体", "KaiTi"})
        QFont::insertSubstitutions(QString::fromUtf8(name), kai);
}

} // namespace platform
