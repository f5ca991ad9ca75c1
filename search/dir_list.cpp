#include "search/dir_list.h"

#include "platform/item_gestures.h"
#include "search/file_names.h"
#include "search/qt_text.h"
#include "search/start_folder.h"
#include "search/subfolders.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QStyle>
#include <QTimer>

#include <vector>

namespace search {

namespace {

// Lines added to the list in one turn of the event loop.
constexpr std::size_t kBatch = 5000;

QString legible(std::string_view name) {
    return toQString(visibleText(displayText(name)));
}

} // namespace

// The lines of the picker: the chain from the root down to the current folder, then the folders
// inside it, which arrive later.
class FolderRows : public QAbstractListModel {
public:
    struct Line {
        QString text;
        std::string path;
        bool open;
    };

    explicit FolderRows(QObject* parent) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const Line& line = m_lines[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole)
            return line.text;
        if (role == Qt::DecorationRole)
            return line.open ? m_openIcon : m_closedIcon;
        return {};
    }

    void reset(std::vector<Line> lines) {
        beginResetModel();
        m_lines = std::move(lines);
        m_pending.clear();
        m_next = 0;
        endResetModel();
    }
    void setPending(std::vector<Line> pending) {
        m_pending = std::move(pending);
        m_next = 0;
    }
    // Adds the next batch of pending lines; false when none are left.
    bool addBatch() {
        if (m_next >= m_pending.size())
            return false;
        const std::size_t end = std::min(m_pending.size(), m_next + kBatch);
        beginInsertRows({}, rowCount(), rowCount() + static_cast<int>(end - m_next) - 1);
        for (; m_next < end; ++m_next)
            m_lines.push_back(std::move(m_pending[m_next]));
        endInsertRows();
        if (m_next < m_pending.size())
            return true;
        m_pending.clear();
        m_next = 0;
        return false;
    }
    bool hasPending() const { return !m_pending.empty(); }
    const Line& line(int row) const { return m_lines[static_cast<std::size_t>(row)]; }
    void setIcons(QIcon open, QIcon closed) {
        m_openIcon = std::move(open);
        m_closedIcon = std::move(closed);
    }

private:
    std::vector<Line> m_lines;
    std::vector<Line> m_pending;
    std::size_t m_next = 0;
    QIcon m_openIcon, m_closedIcon;
};

DirList::DirList(QWidget* parent) : QListView(parent), m_rows(new FolderRows(this)) {
    setObjectName(QStringLiteral("Dir1"));
    setUniformItemSizes(true);
    setModel(m_rows);
    m_rows->setIcons(style()->standardIcon(QStyle::SP_DirOpenIcon),
                     style()->standardIcon(QStyle::SP_DirClosedIcon));
    platform::onItemGesture(this, platform::ItemGesture::Open, [this](const QModelIndex& index) {
        std::string path = m_rows->line(index.row()).path;
        // The list is rebuilt once the view is done with the event that chose the line.
        if (path != m_folder)
            QTimer::singleShot(0, this, [this, path] { setFolder(path, true); });
    });
}

DirList::~DirList() {
    stopListing();
}

void DirList::stopListing() {
    if (m_cancel)
        m_cancel->store(true);
    if (m_lister.joinable())
        m_lister.join();
    m_cancel.reset();
}

bool DirList::filled() const {
    return !m_cancel && !m_rows->hasPending();
}

int DirList::lineCount() const {
    return m_rows->rowCount();
}

QString DirList::lineText(int line) const {
    return m_rows->line(line).text;
}

std::string DirList::linePath(int line) const {
    return m_rows->line(line).path;
}

void DirList::setFolder(const std::string& folder, bool notify) {
    stopListing();
    const std::uint64_t generation = ++m_generation;
    m_folder = withoutSeparator(folder);

    std::vector<FolderRows::Line> chain;
    chain.push_back({QStringLiteral("/"), "/", true});
    int depth = 1;
    for (std::size_t start = 1; start < m_folder.size();) {
        std::size_t slash = m_folder.find('/', start);
        std::string_view name =
            std::string_view(m_folder).substr(start, slash == std::string::npos ? slash : slash - start);
        chain.push_back(
            {QString(depth++ * 2, QLatin1Char(' ')) + legible(name), m_folder.substr(0, slash), true});
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    const int current = static_cast<int>(chain.size()) - 1;
    m_rows->reset(std::move(chain));
    setCurrentIndex(m_rows->index(current));
    scrollTo(currentIndex());

    // The folders inside are listed, decoded and sorted away from the window's thread.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_lister = std::thread([this, cancel = m_cancel, folder = m_folder, depth, generation] {
        std::vector<std::string> names = listSubfolders(folder, cancel.get());
        std::vector<FolderRows::Line> lines;
        lines.reserve(names.size());
        const QString indent(depth * 2, QLatin1Char(' '));
        const std::string base = withOneSeparator(folder);
        for (std::string& name : names) {
            if (cancel->load(std::memory_order_relaxed))
                return;
            lines.push_back({indent + legible(name), base + name, false});
        }
        // This object waits for this thread before it goes; a call still queued when it has gone
        // is dropped with it.
        QMetaObject::invokeMethod(
            this,
            [this, generation, lines = std::move(lines)]() mutable {
                if (generation != m_generation)
                    return;
                m_rows->setPending(std::move(lines));
                addBatch(generation);
            },
            Qt::QueuedConnection);
    });
    if (notify)
        emit folderChanged();
}

void DirList::addBatch(std::uint64_t generation) {
    if (generation != m_generation)
        return;
    if (m_rows->addBatch()) {
        QTimer::singleShot(0, this, [this, generation] { addBatch(generation); });
        return;
    }
    if (m_lister.joinable())
        m_lister.join();
    m_cancel.reset();
    emit fillFinished();
}

} // namespace search
