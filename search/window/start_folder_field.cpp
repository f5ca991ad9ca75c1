/*
 * Lets the user name a start folder by typing it, completing it, or picking a recent or bookmarked
 * one, and reports the choice through one signal, chosen. A folder has two forms here: the bytes
 * it is stored under and the text shown for it. Items picked from a list carry their bytes along,
 * while typed text is turned back into bytes with the help of the folders already known. Whether
 * the folder can be used is left to whoever receives the signal. The dialog wraps the same field
 * and stays open after sending it.
 */
#include "search/window/start_folder_field.h"

#include "base/qt_text.h"
#include "search/store/options.h"
#include "search/store/start_folder.h"
#include "search/window/folder_completer.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace search {

namespace {

// For display only. Code that needs the folder itself takes the bytes kept beside this text, or
// goes through shownToBytes.
QString shown(const std::string& folder) {
    return base::toQString(shownPath(folder));
}

// The type is checked before the cast, since the filter sees events of every kind. Key_Enter is
// the one on the keypad.
bool isEnter(QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The line's box, which tells whether a line was just chosen from its drop-down: the box says
// "activated" too when the line loses the focus holding a recent folder's text, or when the
// arrow keys step through them, and neither goes anywhere.
class PathBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // True from the closing of the drop-down until the event loop's next turn, so an "activated"
    // sent while the click or key is still being handled counts as a choice, and a later one does
    // not.
    bool justChosen() const { return m_closing; }
    void hidePopup() override {
        QComboBox::hidePopup();
        m_closing = true;
        // A zero timer fires only after the current event is done. With the box as its context it
        // is dropped if the box goes first.
        QTimer::singleShot(0, this, [this] { m_closing = false; });
    }

private:
    bool m_closing = false;
};

} // namespace

StartFolderField::StartFolderField(SearchOptions& options, std::function<std::string()> current,
                                   QWidget* parent)
    : QWidget(parent), m_options(options), m_current(std::move(current)) {
    setObjectName(QStringLiteral("startFolderField"));
    m_caption = new QLabel(QString::fromUtf8(kStartFolderCaption), this);
    m_caption->setObjectName(QStringLiteral("startFolderCaption"));
    auto* box = new PathBox(this);
    m_path = box;
    m_path->setObjectName(QStringLiteral("startFolderPath"));
    m_path->setAccessibleName(QString::fromUtf8(kStartFolderName));
    m_path->setEditable(true);
    // The drop-down holds the recent folders as the options keep them; nothing typed joins it.
    m_path->setInsertPolicy(QComboBox::NoInsert);
    m_path->setDuplicatesEnabled(true);
    m_path->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_path->setMinimumContentsLength(20);
    // The width hint comes from the 20 characters set above, not from the longest item, so a long
    // recent path does not widen the window.
    m_path->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_path->setMaxVisibleItems(static_cast<int>(SearchOptions::kRecentKept));
    QLineEdit* line = m_path->lineEdit();
    line->setObjectName(QStringLiteral("startFolderText"));
    line->setAccessibleName(QString::fromUtf8(kStartFolderName));
    line->setClearButtonEnabled(false);
    m_caption->setBuddy(m_path);
    // Resolves the text as typedFolder() does, but from the text handed in. known() reads
    // m_completer, so this function must not run before the assignment is done.
    m_completer = new FolderCompleter(line, [this](const QString& typed) {
        const std::optional<std::string> folder =
            search::typedFolder(base::toUtf8(typed), homeFolder(), m_current());
        return folder ? shownToBytes(*folder, known()) : std::string();
    });
    m_path->setCompleter(m_completer);

    m_bookmarks = new QToolButton(this);
    m_bookmarks->setObjectName(QStringLiteral("bookmarks"));
    m_bookmarks->setText(QString::fromUtf8(kBookmarksCaption));
    m_bookmarks->setAccessibleName(QString::fromUtf8(kBookmarksCaption));
    m_bookmarks->setPopupMode(QToolButton::InstantPopup);
    m_bookmarks->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_bookmarks->setFocusPolicy(Qt::StrongFocus);
    m_menu = new QMenu(m_bookmarks);
    m_menu->setObjectName(QStringLiteral("bookmarkMenu"));
    m_bookmarks->setMenu(m_menu);
    // Filled at each opening, so bookmarks added or removed since the last one are right without
    // any notice of the change.
    connect(m_menu, &QMenu::aboutToShow, this, &StartFolderField::fillBookmarks);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_caption);
    row->addWidget(m_path, 1);
    row->addWidget(m_bookmarks);
    setTabOrder(m_path, m_bookmarks);
    setFocusProxy(m_path);

    // Enter on a completion goes there too: the completer hands it to the line itself, past the
    // filter below.
    connect(line, &QLineEdit::returnPressed, this, [this] { emit chosen(typedFolder()); });
    connect(m_path, &QComboBox::activated, this, [this, box](int index) {
        // The bytes stored by refresh(), not the item's text, decide where to go. An index without
        // data gives an empty array and is ignored.
        const QByteArray folder = m_path->itemData(index).toByteArray();
        if (box->justChosen() && !folder.isEmpty())
            emit chosen(base::fromByteArray(folder));
    });
    // Enter in the line goes to the folder typed, and goes no further: passed on, it would start
    // a search in the window, or close a dialog.
    m_path->installEventFilter(this);
    line->installEventFilter(this);
    m_bookmarks->installEventFilter(this);
    refresh();
}

// What the line and its drop-down tell while the widgets above go (the line gives up the focus
// then, and a combo box may take its text for chosen) reaches nothing of this object any more.
StartFolderField::~StartFolderField() {
    // The child widgets are deleted by the base class, after m_current and the other members are
    // gone. A signal arriving then would run typedFolder() on destroyed members, so every way back
    // is cut here first.
    if (QLineEdit* line = m_path->lineEdit()) {
        line->removeEventFilter(this);
        disconnect(line, nullptr, this, nullptr);
    }
    m_path->removeEventFilter(this);
    m_bookmarks->removeEventFilter(this);
    disconnect(m_path, nullptr, this, nullptr);
}

bool StartFolderField::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_path || watched == m_path->lineEdit() || watched == m_bookmarks) && isEnter(event)) {
        // On the button Enter opens the menu, and in the path it sends the typed folder.
        if (watched == m_bookmarks)
            m_bookmarks->showMenu();
        else
            emit chosen(typedFolder());
        // Swallowing the key also keeps the line from emitting returnPressed, which would send
        // chosen a second time for one Enter.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void StartFolderField::followInTabOrder(QWidget* before) {
    // Qt builds the chain pair by pair, so the pairs must be set front to back: first the path
    // after the given widget, then the button after the path.
    setTabOrder(before, m_path);
    setTabOrder(m_path, m_bookmarks);
}

void StartFolderField::showFolder(const std::string& folder) {
    // Remembered so that known() can give the exact bytes back when the user presses Enter on the
    // text unchanged.
    m_shown = withoutSeparator(folder);
    // Taking the selection away empties the line, so this has to come before the text is set.
    m_path->setCurrentIndex(-1);
    m_path->setEditText(shown(m_shown));
}

void StartFolderField::refresh() {
    // clear() wipes the line, and the first item added to an empty box becomes current and writes
    // its own text there. What the user was typing is therefore saved first and put back last.
    const QString text = m_path->currentText();
    m_path->clear();
    for (const std::string& folder : m_options.recentFolders())
        m_path->addItem(shown(folder), base::toByteArray(folder));
    m_path->setCurrentIndex(-1);
    m_path->setEditText(text);
}

// The folders whose bytes are held, as candidates for shownToBytes. One folder may appear several
// times. bookmarks() and offered() are each called once for the begin and once for the end, so
// they must return references to a stored list, not copies.
std::vector<std::string> StartFolderField::known() const {
    std::vector<std::string> folders = m_options.recentFolders();
    folders.insert(folders.end(), m_options.bookmarks().begin(), m_options.bookmarks().end());
    folders.insert(folders.end(), m_completer->offered().begin(), m_completer->offered().end());
    if (!m_shown.empty())
        folders.push_back(m_shown);
    return folders;
}

// Gives an empty string when the text yields no folder. Enter and 确定 send chosen with that too, so
// the receiver must cope with an empty folder. The search:: prefix is needed because this method
// hides the free function of the same name.
std::string StartFolderField::typedFolder() const {
    const std::optional<std::string> folder =
        search::typedFolder(base::toUtf8(m_path->currentText()), homeFolder(), m_current());
    return folder ? shownToBytes(*folder, known()) : std::string();
}

// The folders kept, each a way there; then 收藏当前文件夹, and 删除收藏 with each of them.
void StartFolderField::fillBookmarks() {
    m_menu->clear();
    const std::vector<std::string>& kept = m_options.bookmarks();
    // Each action holds its own copy of the folder, as the list in the options can change before
    // it is clicked.
    for (const std::string& folder : kept)
        m_menu->addAction(shown(folder), this, [this, folder] { emit chosen(folder); });
    if (kept.empty())
        m_menu->addAction(QString::fromUtf8(kNoBookmarks))->setEnabled(false);
    m_menu->addSeparator();
    // Read once as the menu opens, so the folder added is the one compared with the list below.
    // That comparison is exact, hence withoutSeparator first.
    const std::string current = withoutSeparator(m_current());
    QAction* add = m_menu->addAction(QString::fromUtf8(kAddBookmarkAction), this,
                                     [this, current] { m_options.addBookmark(current); });
    add->setObjectName(QStringLiteral("addBookmark"));
    // Greyed out when the folder is already kept, so the menu offers no duplicate.
    add->setEnabled(std::find(kept.begin(), kept.end(), current) == kept.end());
    QMenu* remove = m_menu->addMenu(QString::fromUtf8(kRemoveBookmarkMenu));
    remove->setObjectName(QStringLiteral("removeBookmarkMenu"));
    // Copies again, and here they matter most: removeBookmark changes the very list the folder
    // came from.
    for (const std::string& folder : kept)
        remove->addAction(shown(folder), this, [this, folder] { m_options.removeBookmark(folder); });
    remove->setEnabled(!kept.empty());
}

// `there` picks the opening words: true when something that is not a folder stands at the path,
// false when nothing does. The ending is the same for both.
std::string refusedFolderText(const std::string& folder, bool there) {
    return (there ? kNotAFolderPrefix : kNoSuchFolderPrefix) + shownPath(folder) + kNoSuchFolderSuffix;
}

GoToFolderDialog::GoToFolderDialog(SearchOptions& options, std::function<std::string()> current,
                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("goToFolderDialog"));
    setWindowTitle(QString::fromUtf8(kGoToFolderTitle));
    // `current` is copied into the field, not moved, because the next line still calls it.
    m_field = new StartFolderField(options, current, this);
    m_field->showFolder(current());
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("goToFolderMessage"));
    m_message->setWordWrap(true);
    // Hidden until say() is called, so the size hint taken below leaves no room for it.
    m_message->hide();
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setAccessibleName(QStringLiteral("确定"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAccessibleName(QStringLiteral("取消"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_field);
    layout->addWidget(m_message);
    layout->addWidget(buttons);
    resize(560, sizeHint().height());
    // 确定 asks the window, which closes the dialog once the folder is one.
    connect(buttons, &QDialogButtonBox::accepted, this,
            [this] { emit m_field->chosen(m_field->typedFolder()); });
    // Only cancelling closes the dialog from in here; accepted is not tied to accept().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_field->setFocus();
}

// Replaces any earlier message and leaves the typed text alone, so the user can correct it and try
// again. Once shown, the label stays visible.
void GoToFolderDialog::say(const QString& text) {
    m_message->setText(text);
    m_message->show();
}

} // namespace search
