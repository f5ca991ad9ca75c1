#include "search/window/dir_list.h"

#include "base/post_to_application.h"
#include "base/qt_text.h"
#include "platform/item_gestures.h"
#include "platform/window_style.h"
#include "search/match/file_names.h"
#include "search/store/start_folder.h"
#include "search/walk/subfolders.h"

#include <QAbstractListModel>
#include <QFontInfo>
#include <QIcon>
#include <QPointer>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>

#include <system_error>
#include <thread>
#include <vector>

namespace search {

namespace {

// Lines added to the list in one turn of the event loop.
constexpr std::size_t kBatch = 5000;

QString legible(std::string_view name) {
    return base::toQString(visibleText(displayText(name)));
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
        int depth; // drawn as an indent: the text itself is the folder's name alone
    };
    static constexpr int kDepthRole = Qt::UserRole;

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
        if (role == kDepthRole)
            return line.depth;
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

namespace {

// Draws each line indented by its depth, two blanks of the list's face a level, as the picker
// always showed the folders below one another.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented = option;
        indented.rect.setLeft(option.rect.left() + indent(option, index));
        QStyledItemDelegate::paint(painter, indented, index);
    }
    // Lines as close as the face allows: the stand-in faces keep room above their ideographs that
    // the face the picker was designed for did not, and a line's height from the font alone would
    // leave room for five folders.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize natural = QStyledItemDelegate::sizeHint(option, index);
        const int tight =
            std::max(QFontInfo(option.font).pixelSize() + 4, option.decorationSize.height() + 2);
        return {natural.width() + indent(option, index), std::min(natural.height(), tight)};
    }

private:
    static int indent(const QStyleOptionViewItem& option, const QModelIndex& index) {
        return index.data(FolderRows::kDepthRole).toInt() * 2 *
               option.fontMetrics.horizontalAdvance(QLatin1Char(' '));
    }
};

} // namespace

DirList::DirList(QWidget* parent, Lister lister)
    : QListView(parent), m_rows(new FolderRows(this)),
      m_lister(lister ? std::move(lister) : Lister(listSubfolders)) {
    setObjectName(QStringLiteral("Dir1"));
    setUniformItemSizes(true);
    setModel(m_rows);
    setItemDelegate(new IndentDelegate(this));
    // Small icons and no room between the lines: the picker shows as many folders as it can.
    setIconSize(QSize(12, 12));
    setSpacing(0);
    // A frame that shows where the list ends against the frame around it.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    platform::setColour(this, QPalette::WindowText, QColor(0x70, 0x70, 0x90));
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
    chain.push_back({QStringLiteral("/"), "/", true, 0});
    int depth = 1;
    for (std::size_t start = 1; start < m_folder.size();) {
        std::size_t slash = m_folder.find('/', start);
        std::string_view name =
            std::string_view(m_folder).substr(start, slash == std::string::npos ? slash : slash - start);
        chain.push_back({legible(name), m_folder.substr(0, slash), true, depth++});
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    const int current = static_cast<int>(chain.size()) - 1;
    m_rows->reset(std::move(chain));
    setCurrentIndex(m_rows->index(current));
    scrollTo(currentIndex());

    // The folders inside are listed, decoded and sorted away from the window's thread.
    // The thread owns what it uses and is not waited for; it hands its lines to the application
    // object, which gives them to this picker if it is still there and still wants them. A picker
    // that goes sets the flag first, so that no thread reaches the application object after it.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    auto list = [self = QPointer<DirList>(this), lister = m_lister, cancel = m_cancel, folder = m_folder,
                 depth, generation] {
        std::vector<std::string> names = lister(folder, cancel.get());
        std::vector<FolderRows::Line> lines;
        lines.reserve(names.size());
        const std::string base = withOneSeparator(folder);
        for (std::string& name : names) {
            if (cancel->load(std::memory_order_relaxed))
                return;
            lines.push_back({legible(name), base + name, false, depth});
        }
        if (cancel->load())
            return;
        base::postToApplication(
            [self, generation, lines = std::make_shared<std::vector<FolderRows::Line>>(std::move(lines))] {
                if (self && generation == self->m_generation) {
                    self->m_rows->setPending(std::move(*lines));
                    self->addBatch(generation);
                }
            });
    };
    try {
        std::thread(std::move(list)).detach();
    } catch (const std::system_error&) {
        list(); // no thread to be had: listed here, then
    }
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
    m_cancel.reset();
    emit fillFinished();
}

} // namespace search
