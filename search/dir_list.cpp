#include "search/dir_list.h"

#include "search/file_names.h"
#include "search/start_folder.h"

#include <QApplication>
#include <QStyle>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace search {

namespace {

constexpr int kPathRole = Qt::UserRole;

QString legible(const std::string& name) {
    return QString::fromStdString(displayText(name));
}

std::vector<std::string> subfolders(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        std::string path = withSeparator(folder) + e->d_name;
        struct stat st;
        bool isDir = e->d_type == DT_DIR ||
                     ((e->d_type == DT_UNKNOWN) && lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
        if (isDir)
            names.emplace_back(e->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

DirList::DirList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("Dir1"));
    setUniformItemSizes(true);
    auto pick = [this](QListWidgetItem* item) {
        QByteArray raw = item->data(kPathRole).toByteArray();
        std::string path(raw.constData(), static_cast<std::size_t>(raw.size()));
        if (path != m_folder)
            setFolder(path, true);
    };
    connect(this, &QListWidget::itemDoubleClicked, this, pick);
    connect(this, &QListWidget::itemActivated, this, pick);
}

void DirList::setFolder(const std::string& folder, bool notify) {
    m_folder = pickerPath(folder);
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto add = [&](const QString& text, const std::string& path, int depth, const QIcon& icon) {
        auto* item = new QListWidgetItem(icon, QString(depth * 2, QLatin1Char(' ')) + text, this);
        item->setData(kPathRole, QByteArray(path.data(), static_cast<qsizetype>(path.size())));
        return item;
    };
    // The chain from the root down to the current folder, then the folders inside it.
    add(QStringLiteral("/"), "/", 0, open);
    int depth = 1;
    QListWidgetItem* current = item(0);
    std::size_t start = 1;
    while (start < m_folder.size()) {
        std::size_t slash = m_folder.find('/', start);
        std::string path = m_folder.substr(0, slash);
        current = add(legible(m_folder.substr(start, slash == std::string::npos ? slash : slash - start)),
                      path, depth++, open);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    for (const std::string& sub : subfolders(m_folder))
        add(legible(sub), withSeparator(m_folder) + sub, depth, closed);
    setCurrentItem(current);
    scrollToItem(current);
    if (notify)
        emit folderChanged();
}

} // namespace search
