#pragma once

#include <QVariant>

#include <optional>
#include <string>

namespace base {

// The one INI file of the options the program adds, <XDG config home>/qiaojiang/qiaojiang.conf
// (QSettings), beside the store of one-line files rather than in it, so that those keep exactly
// their format; nothing when there is no home folder (the options then last only as long as the
// program runs).
std::optional<std::string> settingsFile();

// An option's value, or `fallback` when it is not set or the file cannot be read. Something
// other than a file in its place (a FIFO would hold the program up for ever: QSettings reads the
// file whole) is left alone.
QVariant readSetting(const std::optional<std::string>& file, const char* key, const QVariant& fallback);

// Sets one option, keeping the others: the file is written anew beside itself and renamed into
// place, in a folder private to the user, so that a link in its place is replaced and what it
// leads to never rewritten. Any failure leaves the file as it was.
void writeSetting(const std::optional<std::string>& file, const char* key, const QVariant& value);

} // namespace base
