#include "search/open/path_text.h"

#include "base/qt_text.h"
#include "search/match/file_names.h"

#include <QByteArrayList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <langinfo.h>

#include <cstdlib>

namespace search {

namespace {

// The charset GLib reads and writes file names in.
QByteArray fileNameCharset() {
    QByteArray charset;
    if (const char* names = std::getenv("G_FILENAME_ENCODING"); names && *names)
        charset = QByteArray(names).split(',').front().trimmed();
    else if (std::getenv("G_BROKEN_FILENAMES"))
        charset = "@locale";
    if (charset == "@locale")
        charset = nl_langinfo(CODESET);
    return charset.isEmpty() ? QByteArray("UTF-8") : charset;
}

bool isUtf8(const QByteArray& charset) {
    const QByteArray name = charset.toLower();
    return name == "utf-8" || name == "utf8";
}

} // namespace

std::string pathAsText(std::string_view rawPath) {
    const QByteArray charset = fileNameCharset();
    if (isUtf8(charset))
        return isValidUtf8(rawPath) ? std::string(rawPath) : fileUri(rawPath);
    QStringDecoder decode(charset.constData(), QStringConverter::Flag::Stateless);
    QStringEncoder encode(charset.constData(), QStringConverter::Flag::Stateless);
    if (!decode.isValid() || !encode.isValid())
        return fileUri(rawPath);
    const QByteArray bytes = base::toByteArray(rawPath);
    const QString text = decode(bytes);
    if (decode.hasError())
        return fileUri(rawPath);
    const QByteArray back = encode(text);
    if (encode.hasError() || back != bytes)
        return fileUri(rawPath);
    return base::toUtf8(text);
}

} // namespace search
