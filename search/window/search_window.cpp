#include "search/window/search_window.h"

#include "base/answer_aside.h"
#include "base/post_to_application.h"
#include "base/qt_text.h"
#include "platform/accessible_role.h"
#include "platform/fixed_window.h"
#include "platform/focus_frame.h"
#include "platform/item_gestures.h"
#include "platform/push_button.h"
#include "platform/text_fit.h"
#include "platform/window_style.h"
#include "search/match/file_names.h"
#include "search/match/file_types.h"
#include "search/match/name_match.h"
#include "search/move/follow_move.h"
#include "search/move/move_file.h"
#include "search/move/move_many.h"
#include "search/open/desktop_programs.h"
#include "search/open/document_opening.h"
#include "search/open/path_text.h"
#include "search/search_texts.h"
#include "search/store/search_dialogs.h"
#include "search/store/start_folder.h"
#include "search/walk/volumes.h"
#include "search/window/dir_list.h"
#include "search/window/excluded_dialog.h"
#include "search/window/grown_layout.h"
#include "search/window/instant_results.h"
#include "search/window/result_list.h"
#include "search/window/result_model.h"
#include "search/window/start_folder_field.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHideEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QUrl>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

namespace search {

namespace {

using platform::kDarkBlue;
using platform::kLavender;
using platform::kOrangeBrown;
using platform::setColour;
using platform::setColours;
const QColor kPink(0xFF, 0xD6, 0xE4);
const QColor kCyan = platform::kLightCyan;
constexpr QSize kDesignSize(740, 527);
// The height the start folder's line takes above the list once the window is that much taller.
constexpr int kFieldBand = 34;

// How long showing the window waits to learn whether the saved default folder is still there
// (a local disk answers in microseconds).
constexpr std::chrono::milliseconds kFolderAnswerWait{300};

QFont face(const char* family, double points, bool bold = false) {
    return platform::designFont(family, points, bold);
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, QRect geometry,
                    const QFont& font) {
    auto* b = new platform::PushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(geometry);
    b->setFont(font);
    setColours(b, QPalette::Button, kPink, QPalette::ButtonText, Qt::black);
    return b;
}

QLineEdit* box(QWidget* parent, const char* name, const char* spokenName, QRect geometry, const QFont& font,
               const QColor& text) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromUtf8(name));
    e->setAccessibleName(QString::fromUtf8(spokenName));
    e->setGeometry(geometry);
    e->setFont(font);
    setColours(e, QPalette::Base, kLavender, QPalette::Text, text);
    return e;
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption, QRect geometry,
                    const QFont& font) {
    auto* b = new QCheckBox(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(geometry);
    b->setFont(font);
    platform::setCheckBoxColours(b, kDarkBlue);
    return b;
}

} // namespace

SearchWindow::SearchWindow(ProgramStore store, Launcher& launcher, SearchDialogs& dialogs,
                           SearchOptions options, QWidget* parent)
    : QWidget(parent), m_store(std::move(store)), m_options(std::move(options)), m_launcher(launcher),
      m_dialogs(dialogs) {
    setObjectName(QStringLiteral("查找"));
    platform::setAccessibleRole(this, QAccessible::Window);
    setWindowTitle(QStringLiteral("巧匠宝典 — 资料查找"));
    QWidget* surface = platform::keepDesignSize(this, kDesignSize);
    setAutoFillBackground(true);
    platform::useLightPalette(this);
    setColours(this, QPalette::Window, kLavender, QPalette::WindowText, Qt::black);

    Label3 = new QLabel(QStringLiteral("巧匠宝典V1.0"), surface);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(200, 16, 305, 25);
    Label3->setFont(face("宋体", 18, true));
    Label3->setAlignment(Qt::AlignCenter);
    setColour(Label3, QPalette::WindowText, kOrangeBrown);

    // Smart matching, in the free corner above the frame; off unless the user turned it on.
    智能匹配 = checkBox(surface, "智能匹配", kSmartCaption, {544, 22, 112, 24}, face("宋体", 11, true));
    智能匹配->setChecked(m_options.smartMatching());
    connect(智能匹配, &QCheckBox::toggled, this, [this](bool on) { m_options.setSmartMatching(on); });
    // Results from the index as the text changes, beside it; off unless the user turned it on.
    即时 = checkBox(surface, "即时", kInstantCaption, {662, 22, 67, 24}, face("宋体", 11, true));

    // The kind of document shown, in the free corner left of the title: applied to the list at
    // once, and to the next walk, so that the store's cap counts only what is shown.
    类型 = new QComboBox(surface);
    类型->setObjectName(QStringLiteral("类型"));
    类型->setGeometry(8, 20, 112, 26);
    类型->setFont(face("宋体", 11, true));
    类型->setAccessibleName(QString::fromUtf8(kTypeName));
    for (const FileTypeName& n : fileTypeNames())
        类型->addItem(base::toQString(std::string(n.caption)), static_cast<int>(n.type));
    setColour(类型, QPalette::Base, kCyan);
    setColour(类型, QPalette::Text, kDarkBlue);

    List1 = new ResultList(527, surface);
    m_results = new ResultModel(this);
    List1->setModel(m_results);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setMouseTracking(true);
    List1->setContextMenuPolicy(Qt::CustomContextMenu);
    List1->viewport()->installEventFilter(this);
    List1->setGeometry(8, 56, 527, 412);
    List1->setFont(face("宋体", 10.5));
    List1->setAccessibleName(QString::fromUtf8(kResultsName));
    setColours(List1, QPalette::Base, kCyan, QPalette::Text, kDarkBlue);

    Frame1 = new QGroupBox(QStringLiteral("自定义默认搜索路径"), surface);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(544, 51, 185, 145);
    Frame1->setFont(face("宋体", 12, true));
    Drive1 = new QComboBox(Frame1);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setGeometry(2, 19, 103, 20);
    Drive1->setFont(face("宋体", 9));
    Drive1->setAccessibleName(QString::fromUtf8(kDriveName));
    setColours(Drive1, QPalette::Base, kCyan, QPalette::Text, kDarkBlue);
    Dir1 = new DirList(Frame1);
    Dir1->setGeometry(2, 42, 182, 104);
    Dir1->setFont(face("宋体", 9));
    Dir1->setAccessibleName(QString::fromUtf8(kFolderName));

    Label1 = new QLabel(QString::fromUtf8(kSearchPrompt), surface);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(544, 199, 185, 79);
    Label1->setFont(face("新宋体", 14.25, true));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setColour(Label1, QPalette::WindowText, QColor(0, 0, 255));

    // The buttons and text boxes at their designed places (Command1 inside Frame1).
    const struct {
        QPushButton** button;
        const char* name;
        const char* caption;
        QRect geometry;
        QFont font;
        bool inFrame;
    } buttons[] = {
        {&Command1, "Command1", "保 存", {112, 17, 65, 25}, face("宋体", 12, true), true},
        {&mnuFindFiles, "mnuFindFiles", "查      找", {544, 329, 185, 32}, face("黑体", 15), false},
        {&YiDong, "YiDong", "移动该文件到。。", {544, 401, 185, 33}, face("黑体", 15), false},
        {&退出, "退出", "返     回", {544, 440, 185, 32}, face("黑体", 14.25, true), false},
    };
    for (const auto& b : buttons)
        *b.button = button(b.inFrame ? static_cast<QWidget*>(Frame1) : surface, b.name, b.caption, b.geometry,
                           b.font);
    mnuFindFiles->setDefault(true);
    const struct {
        QLineEdit** box;
        const char* name;
        const char* spokenName;
        QRect geometry;
        QFont font;
        QColor text;
        bool readOnly;
    } boxes[] = {
        {&查询, "查询", kQueryName, {544, 283, 185, 40}, face("黑体", 21.75), kOrangeBrown, false},
        {&Text3, "Text3", kTimeAndTypeName, {544, 367, 185, 29}, face("宋体", 15, true), Qt::black, true},
        {&Text1, "Text1", kStatusName, {8, 480, 721, 33}, face("宋体", 15), kDarkBlue, true},
    };
    for (const auto& b : boxes) {
        *b.box = box(surface, b.name, b.spokenName, b.geometry, b.font, b.text);
        (*b.box)->setReadOnly(b.readOnly);
    }
    查询->setAlignment(Qt::AlignCenter);
    查询->setAccessibleDescription(QString::fromUtf8(kSearchPrompt));

    // The search box comes first in the tab order, so it has the focus when the window opens.
    setTabOrder(查询, mnuFindFiles);
    setTabOrder(mnuFindFiles, Text3);
    setTabOrder(Text3, YiDong);
    setTabOrder(YiDong, 退出);
    setTabOrder(退出, List1);
    setTabOrder(List1, Drive1);
    setTabOrder(Drive1, Dir1);
    setTabOrder(Dir1, Command1);
    setTabOrder(Command1, 智能匹配);
    setTabOrder(智能匹配, 即时);
    setTabOrder(即时, 类型);
    setFocusProxy(查询);
    m_instant = new InstantResults(
        {即时, 智能匹配, 查询, Text1, m_results, [this] { return chosenType(); }}, m_options,
        [this] { return m_startFolder; }, [this] { return searching(); },
        [this](const std::string& line) { showReport(Text1, line); },
        [this](std::string_view pattern) { return shownSummary(pattern); }, this);
    connect(this, &SearchWindow::backRequested, m_instant, &InstantResults::hidden);

    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &SearchWindow::tick);
    connect(mnuFindFiles, &QPushButton::clicked, this, &SearchWindow::startSearch);
    connect(退出, &QPushButton::clicked, this, &SearchWindow::backRequested);
    connect(Command1, &QPushButton::clicked, this, &SearchWindow::saveDefaultFolder);
    connect(YiDong, &QPushButton::clicked, this, &SearchWindow::moveSelected);
    platform::onItemGesture(List1, platform::ItemGesture::Click, [this](const QModelIndex& index) {
        // A click with Ctrl or Shift chooses lines; it opens none.
        if (!(QGuiApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
            openResult(index.row());
    });
    // The folder of the line under the mouse, or of the line chosen with the keys, on the status line.
    connect(List1, &QAbstractItemView::entered, this,
            [this](const QModelIndex& index) { showFolderOf(index.row()); });
    connect(List1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { showFolderOf(index.row()); });
    connect(List1, &QWidget::customContextMenuRequested, this, &SearchWindow::resultMenu);
    connect(Drive1, &QComboBox::activated, this, &SearchWindow::driveChanged);
    connect(类型, &QComboBox::currentIndexChanged, this, &SearchWindow::typeChanged);
    connect(Dir1, &DirList::folderChanged, this, &SearchWindow::folderChanged);
    Dir1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Dir1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("folderMenu"));
        menu.setFont(face("宋体", 11));
        menu.addAction(QString::fromUtf8(kGoToFolderAction), this, &SearchWindow::goToFolderDialog);
        menu.addAction(QString::fromUtf8(kExcludedMenuAction), this, &SearchWindow::editExcludedFolders);
        menu.exec(Dir1->viewport()->mapToGlobal(at));
    });
    platform::fitAllTexts(this);
    platform::showFocusFrames(this);
    // The start folder typed, recent or kept, in the room a taller window gains above the list:
    // laid out by its own texts, and a path longer than its line scrolls in it.
    m_field = new StartFolderField(
        m_options, [this] { return withoutSeparator(m_startFolder); }, surface);
    m_field->setFont(face("宋体", 10.5));
    m_field->line()->setFont(face("宋体", 10.5));
    setColours(m_field->line(), QPalette::Base, kCyan, QPalette::Text, kDarkBlue);
    setColours(m_field->bookmarkButton(), QPalette::Button, kPink, QPalette::ButtonText, Qt::black);
    m_field->hide();
    m_field->followInTabOrder(类型);
    connect(m_field, &StartFolderField::chosen, this, &SearchWindow::goToFolder);
    auto* typeFolder = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    connect(typeFolder, &QShortcut::activated, this, &SearchWindow::typeStartFolder);
    // Larger than designed when the user makes it so (the list shows more lines and the columns
    // beside the names), never smaller; as large as it was left.
    auto* grown = new GrownLayout(surface, kDesignSize, List1, Text1, Label3);
    grown->takeDesignedPlaces();
    grown->setBand(m_field, kFieldBand);
    platform::allowGrowth(this, m_options.windowSize().expandedTo(kDesignSize));
}

SearchWindow::~SearchWindow() {
    // The line says what it was left holding as the focus leaves it when the window goes.
    disconnect(m_field, nullptr, this, nullptr);
    // The search waits for its walk a moment when it goes, and leaves behind one that is stuck.
    m_search.stop();
    if (m_mover.joinable())
        m_mover.join();
}

void SearchWindow::fillDrives() {
    // From the mount table alone: asking a volume anything could wait for ever on a share
    // whose server is gone.
    const std::vector<MountedVolume> mounted = mountedVolumes();
    std::vector<std::string> roots;
    for (const MountedVolume& v : mounted)
        roots.push_back(v.root);
    const int home = volumeOf(roots, homeFolder());
    Drive1->clear();
    for (const std::string& root : pickerVolumes(mounted, home < 0 ? "" : roots[static_cast<size_t>(home)]))
        Drive1->addItem(base::toQString(displayPath(root)), base::toByteArray(root));
}

void SearchWindow::startAt(const std::string& folder) {
    if (!isVisible()) {
        m_startOnce = folder;
        return;
    }
    ++m_activation; // a late answer about the saved folder changes nothing now
    showStartFolder(folder);
}

void SearchWindow::activate() {
    fillDrives();
    if (!m_store.available() && !m_toldNoStore) {
        m_toldNoStore = true;
        showReport(Text1, kNoStoreText);
    }
    if (m_startOnce) {
        ++m_activation;
        showStartFolder(*m_startOnce);
        m_startOnce.reset();
        return;
    }
    // The saved default folder, or home: the pickers show it, and a search starts in it. Whether
    // it is still a folder is asked aside: on a share whose server has gone the answer may never
    // come, and on a disk spinning up it takes seconds. Without an answer soon it is shown all the
    // same (its folders are listed when they come), and taken back if it turns out to be gone.
    std::string folder = homeFolder();
    if (const std::optional<std::string> saved = savedStartFolder(m_store)) {
        const std::uint64_t activation = ++m_activation;
        QPointer<SearchWindow> self(this);
        auto gone = [self, activation, path = *saved](bool isFolder) {
            if (!isFolder)
                base::postToApplication([self, activation, path] {
                    if (self)
                        self->savedFolderGone(activation, path);
                });
        };
        auto answer = base::AnswerAside::ask([path = *saved] { return isFolder(path); }, gone);
        if (answer->waitFor(kFolderAnswerWait).value_or(true))
            folder = *saved;
    }
    showStartFolder(folder);
}

void SearchWindow::showStartFolder(const std::string& folder) {
    std::vector<std::string> roots;
    for (int i = 0; i < Drive1->count(); ++i)
        roots.push_back(base::fromByteArray(Drive1->itemData(i).toByteArray()));
    Drive1->setCurrentIndex(volumeOf(roots, folder));
    Dir1->setFolder(folder, false);
    m_startFolder = withOneSeparator(folder);
    m_field->showFolder(folder);
    if (m_instant)
        m_instant->folderChanged();
}

void SearchWindow::savedFolderGone(std::uint64_t activation, const std::string& folder) {
    // Only if the pickers still show it from this showing of the window.
    if (activation == m_activation && Dir1->folder() == folder && isVisible())
        showStartFolder(homeFolder());
}

void SearchWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        activate();
        m_instant->shown();
        查询->setFocus();
    }
}

void SearchWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The size is kept only where the user made the window larger than designed.
    if (!event->spontaneous())
        m_options.setWindowSize(
            size().boundedTo(kDesignSize) == kDesignSize && size() != kDesignSize ? size() : QSize());
}

void SearchWindow::closeEvent(QCloseEvent* event) {
    // Closing the window is taken as 返     回.
    event->ignore();
    emit backRequested();
}

// Keys that no control of the window took. No control takes Esc, so it reaches the window
// whichever has the focus; an open drop-down, menu or dialog is a window of its own and keeps
// the Esc that closes it.
void SearchWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        escape();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter starts the search, except on the lists, where it has opened the line.
        if (focusWidget() != List1 && focusWidget() != Dir1)
            mnuFindFiles->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SearchWindow::escape() {
    if (searching())
        m_search.stop();
    else
        emit backRequested();
}

void SearchWindow::driveChanged(int index) {
    QByteArray root = Drive1->itemData(index).toByteArray();
    Dir1->setFolder(base::fromByteArray(root), true);
}

void SearchWindow::folderChanged() {
    m_startFolder = withOneSeparator(Dir1->folder());
    m_field->showFolder(m_startFolder);
    if (m_instant)
        m_instant->folderChanged();
}

void SearchWindow::saveDefaultFolder() {
    // A name the one-line file cannot hold, a full disk or a folder that cannot be written: said,
    // since nothing else shows it.
    if (!ProgramStore::keepsAsLine(Dir1->folder())) {
        showReport(Text1, kDefaultFolderNameNotSaved);
        return;
    }
    if (!m_store.saveDefaultFolder(Dir1->folder()))
        showReport(Text1, m_store.available() ? kDefaultFolderNotSaved : kNoStoreText);
}

void SearchWindow::startSearch() {
    if (searching())
        return;
    m_elapsedTicks = 0;
    const std::string text = base::toUtf8(查询->text());
    if (text.empty())
        return;
    Timer1.start();
    // From nought: a search that ends before the first tick took no time worth a tenth.
    showReport(Text3, elapsedText(0));
    m_pattern = searchPattern(text);
    Label1->setText(base::toQString(std::string(kInstruction)));
    platform::fitText(Label1);
    mnuFindFiles->setEnabled(false);
    m_results->clear();
    if (m_instant)
        m_instant->walkStarted();
    showProgress(m_startFolder);
    m_waitingForResults = true;
    // The walking thread calls back only while the search waits for it, which is before this
    // window goes (see BackgroundSearch).
    m_lastReport.clear();
    WalkOptions walk;
    walk.smart = 智能匹配->isChecked();
    walk.type = chosenType();
    m_options.excludedForWalk(walk.excludedNames, walk.excludedPaths);
    m_options.addRecentFolder(withoutSeparator(m_startFolder));
    m_field->refresh();
    m_searchedFrom = m_startFolder;
    m_search.start(m_startFolder, text, std::move(walk), [this] {
        QMetaObject::invokeMethod(
            this, [this] { finishSearch(); }, Qt::QueuedConnection);
    });
}

// A report is shown whole: in a smaller face if it does not fit at the designed size.
void SearchWindow::showReport(QLineEdit* box, const std::string& text) {
    box->setText(base::toQString(text));
    box->setCursorPosition(0);
    if (box == Text1)
        m_lastReport = Text1->text();
}

// The folder of a result, so that same-named results can be told apart without opening one:
// beside the report, which stays in view (the count of what was found), shortened at its start
// where the line is too short for it.
void SearchWindow::showFolderOf(int row) {
    const SearchResult* found = m_results->at(row);
    if (!found || searching())
        return;
    const SearchResult& r = *found;
    const QString label = QString::fromUtf8(kFolderOfLine);
    const QString kept = m_lastReport.isEmpty() ? label : m_lastReport + QStringLiteral("　　") + label;
    const QString line = platform::keptWithElided(
        Text1, kept, base::toQString(visibleText(displayPath(r.path.substr(0, r.nameOffset)))));
    Text1->setText(line.isEmpty() ? m_lastReport : line);
    Text1->setCursorPosition(0);
}

void SearchWindow::showLastReport() {
    if (!searching() && Text1->text() != m_lastReport)
        Text1->setText(m_lastReport);
}

bool SearchWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == List1->viewport() && event->type() == QEvent::Leave)
        showLastReport();
    return QWidget::eventFilter(watched, event);
}

// The chosen lines in the list's order when `row` is one of them, else `row` alone.
std::vector<int> SearchWindow::chosenRows(int row) const {
    std::vector<int> rows;
    if (List1->selectionModel()->isRowSelected(row, {})) {
        for (const QModelIndex& i : List1->selectionModel()->selectedRows())
            rows.push_back(i.row());
        std::sort(rows.begin(), rows.end());
    } else {
        rows.push_back(row);
    }
    std::erase_if(rows, [this](int r) { return !m_results->at(r); });
    return rows;
}

// Each chosen document, asking first when there are many (each opens a program).
void SearchWindow::openChosen(int row) {
    const std::vector<int> rows = chosenRows(row);
    if (rows.size() > kOpenWithoutAsking && !m_dialogs.confirmOpenMany(rows.size()))
        return;
    for (int r : rows)
        openResult(r);
}

// Acting on a result without opening it. A right-click never opens the document.
void SearchWindow::resultMenu(const QPoint& at) {
    QModelIndex index = List1->indexAt(at);
    const bool underMouse = index.isValid();
    if (!underMouse)
        index = List1->currentIndex(); // the menu key on the chosen line
    if (!index.isValid())
        return;
    const int row = index.row();
    // A click on one of the chosen lines keeps them all chosen; on another, it alone is.
    if (List1->selectionModel()->isRowSelected(row, {}))
        List1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    else
        List1->setCurrentIndex(index);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("resultMenu"));
    menu.setFont(face("宋体", 11));
    menu.addAction(QString::fromUtf8(kOpenAction), this, [this, row] { openChosen(row); });
    menu.addAction(QString::fromUtf8(kShowInFolderAction), this, [this, row] {
        if (const SearchResult* r = m_results->at(row))
            m_launcher.showInFolder(r->path, [window = QPointer<SearchWindow>(this)] {
                if (window)
                    window->showReport(window->Text1, std::string(kOpenFailed));
            });
    });
    addOpenWith(menu, row);
    menu.addAction(QString::fromUtf8(kCopyPathAction), this, [this, row] { copyPath(row); });
    QAction* move = menu.addAction(QString::fromUtf8(kMoveAction), this, &SearchWindow::moveSelected);
    move->setEnabled(!m_moving);
    menu.addSeparator();
    addSortMenu(menu);
    const QPoint where = underMouse ? at : List1->visualRect(index).center();
    menu.exec(List1->viewport()->mapToGlobal(where));
}

// The columns to sort by, the one sorted by checked, and the reverse order: the same as a click on
// a column's header, which shows only when the window is widened.
void SearchWindow::addSortMenu(QMenu& menu) {
    QMenu* sort = menu.addMenu(QString::fromUtf8(kSortMenu));
    sort->setFont(menu.font());
    const ResultSort now = m_results->sortOrder();
    auto* columns = new QActionGroup(sort);
    for (int c = 0; c < kResultColumns; ++c) {
        QAction* a = sort->addAction(QString::fromUtf8(kResultColumnCaptions[c]), this,
                                     [this, c] { List1->sortByColumn(c, Qt::AscendingOrder); });
        a->setCheckable(true);
        a->setChecked(static_cast<int>(now.column) == c);
        columns->addAction(a);
    }
    sort->addSeparator();
    QAction* reverse = sort->addAction(QString::fromUtf8(kReverseOrder), this, [this, now](bool on) {
        List1->sortByColumn(static_cast<int>(now.column), on ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    reverse->setCheckable(true);
    reverse->setChecked(now.descending);
}

// The programs the desktop knows for the document's type, its default first; one chosen opens it.
void SearchWindow::addOpenWith(QMenu& menu, int row) {
    const SearchResult* r = m_results->at(row);
    if (!m_programs || !r)
        return;
    QMenu* with = menu.addMenu(QString::fromUtf8(kOpenWithMenu));
    with->setObjectName(QStringLiteral("openWithMenu"));
    with->setFont(menu.font());
    const std::string path = r->path;
    const std::vector<DesktopProgram> programs = m_programs->programsFor(path);
    for (const DesktopProgram& p : programs) {
        const QString icon = QString::fromStdString(p.icon);
        QIcon shown = icon.startsWith(u'/') ? QIcon(icon) : QIcon::fromTheme(icon);
        with->addAction(shown, QString::fromStdString(p.name), this, [this, id = p.id, path] {
            if (!m_programs->openWith(id, path))
                showReport(Text1, kOpenWithFailed);
        });
    }
    with->setEnabled(!programs.empty());
}

// The list takes effect from the next search; the instant results are asked again at once.
void SearchWindow::editExcludedFolders() {
    ExcludedFoldersDialog dialog(m_options.excludedFolders(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_options.setExcludedFolders(dialog.folders());
    if (m_instant)
        m_instant->exclusionsChanged();
}

// Into the start folder's line where the window shows it, else into the dialog.
void SearchWindow::typeStartFolder() {
    if (!m_field->isVisible()) {
        goToFolderDialog();
        return;
    }
    m_field->line()->setFocus(Qt::ShortcutFocusReason);
    m_field->line()->lineEdit()->selectAll();
}

void SearchWindow::goToFolderDialog() {
    GoToFolderDialog dialog(
        m_options, [this] { return withoutSeparator(m_startFolder); }, this);
    m_goTo = &dialog;
    connect(dialog.field(), &StartFolderField::chosen, this, &SearchWindow::goToFolder);
    dialog.exec();
    m_goTo = nullptr;
    m_field->refresh();
}

// Whether a folder typed or chosen is one is asked aside, as for the saved folder: a share whose
// server has gone may never answer. A late answer still counts if nothing was asked since.
void SearchWindow::goToFolder(const std::string& folder) {
    if (folder.empty())
        return;
    const std::uint64_t asked = ++m_folderAsked;
    QPointer<SearchWindow> self(this);
    // Read once the answer has come: set before it is given, on the question's thread.
    auto there = std::make_shared<std::atomic<bool>>(false);
    auto late = [self, asked, folder, there](bool answer) {
        base::postToApplication([self, asked, folder, answer, there] {
            if (self)
                self->folderAnswered(asked, folder, answer, there->load());
        });
    };
    auto question = [folder, there] {
        if (isFolder(folder))
            return true;
        struct stat st;
        there->store(lstat(folder.c_str(), &st) == 0);
        return false;
    };
    auto answer = base::AnswerAside::ask(question, late);
    if (const std::optional<bool> known = answer->waitFor(kFolderAnswerWait))
        folderAnswered(asked, folder, *known, there->load());
}

// A folder becomes the start folder as if the picker had been taken there; anything else is
// said, and changes nothing.
void SearchWindow::folderAnswered(std::uint64_t asked, const std::string& folder, bool isFolder, bool there) {
    if (asked != m_folderAsked || !isVisible())
        return;
    if (!isFolder) {
        const std::string said = refusedFolderText(folder, there);
        showReport(Text1, said);
        if (m_goTo)
            m_goTo->say(base::toQString(said));
        return;
    }
    ++m_activation; // a late answer about the saved folder changes nothing now
    showStartFolder(withoutSeparator(folder));
    // A folder refused a moment ago is no longer the news.
    if (m_lastReport.endsWith(QString::fromUtf8(kNoSuchFolderSuffix)))
        showReport(Text1, "");
    if (m_goTo)
        m_goTo->accept();
}

// The path as text that names the file (not its legible form, which may name no file), and as a
// file URL so that a file manager can paste the document itself; of every chosen line, one a
// line in the list's order, or of the line itself when it is not among them.
void SearchWindow::copyPath(int row) {
    std::vector<std::string> paths;
    for (int r : chosenRows(row))
        paths.push_back(m_results->at(r)->path);
    if (!paths.empty())
        QApplication::clipboard()->setMimeData(documentsMimeData(paths));
}

// The progress line changes ten times a second: it keeps the designed face (a face that changed
// with every folder would flicker), and a path longer than the line scrolls to its end, where
// the folder being searched is named.
void SearchWindow::showProgress(const std::string& folder) {
    const QSignalBlocker quiet(Text1);
    Text1->setText(base::toQString(std::string(kProgressPrefix) + visibleText(displayPath(folder))));
    platform::useDesignFont(Text1);
}

void SearchWindow::tick() {
    ++m_elapsedTicks;
    showReport(Text3, elapsedText(m_elapsedTicks));
    // What the walk has settled is listed as it comes, in the walk's order.
    m_results->append(m_search.takeSettled());
    if (m_search.searching())
        showProgress(m_search.currentFolder());
    // Stopped, but its walk waits on a folder that does not answer: the window goes on without it.
    else if (m_search.leaveIfStuck(BackgroundSearch::kGrace))
        finishSearch(kSearchLeftBehindText);
}

void SearchWindow::finishSearch(const char* report) {
    if (!m_waitingForResults)
        return;
    m_waitingForResults = false;
    // The rest of what was found, after what the list shows already.
    m_search.takeSettled();
    const WalkOutcome outcome = m_search.takeOutcome();
    const std::vector<SearchResult>& found = outcome.results;
    if (found.size() > static_cast<std::size_t>(m_results->rowCount()))
        m_results->append(
            std::span<const SearchResult>(found).subspan(static_cast<std::size_t>(m_results->rowCount())));
    std::string said = report ? std::string(report) : shownSummary(m_pattern);
    // A start folder gone since it was chosen (or shut) finds nothing: that is said, not left to
    // look like a search that found nothing.
    if (!report && outcome.startError != 0)
        said += std::string(outcome.startError == ENOENT || outcome.startError == ENOTDIR
                                ? kStartFolderGone
                                : kStartFolderUnreadable) +
                visibleText(displayPath(withoutSeparator(m_searchedFrom)));
    showReport(Text1, said);
    Timer1.stop();
    QApplication::beep();
    mnuFindFiles->setEnabled(true);
    emit searchFinished();
}

FileType SearchWindow::chosenType() const {
    return static_cast<FileType>(类型->currentData().toInt());
}

std::string SearchWindow::shownSummary(std::string_view pattern) const {
    return shownSummaryText(m_results->shownCount(), m_results->results().size(), pattern,
                            fileTypeCaption(chosenType()), chosenType() != FileType::All);
}

void SearchWindow::typeChanged() {
    m_results->setType(chosenType());
    // What is shown of what was found, once a search (or the index) has found something.
    if (m_instant && m_instant->showsAnswer())
        m_instant->kindChanged();
    else if (!searching() && !m_pattern.empty())
        showReport(Text1, shownSummary(m_pattern));
}

void SearchWindow::openResult(int row) {
    const SearchResult* r = m_results->at(row);
    if (!r)
        return;
    const OpeningReport report = openDocument(m_store, *r, m_launcher);
    if (report.typeText)
        showReport(Text3, visibleText(*report.typeText));
    showReport(Text1, visibleText(report.statusText));
}

void SearchWindow::moveSelected() {
    const int row = List1->currentIndex().row();
    if (const std::vector<int> rows = chosenRows(row); rows.size() > 1) {
        moveSeveral(rows);
        return;
    }
    const SearchResult* r = m_results->at(row);
    if (!r || m_moving)
        return;
    const std::string from = r->path;
    std::optional<std::string> to = m_dialogs.chooseMoveDestination(from);
    if (!to || to->empty())
        return;
    // The focus goes back to the list, the entry still chosen: left on the button that is disabled
    // while the file moves, it would pass on to 返     回, and the next Enter would leave.
    List1->setCurrentIndex(m_results->index(row, 0));
    List1->setFocus(Qt::OtherFocusReason);
    // A taken destination is said, like every other move that is refused.
    if (exists(*to)) {
        showReport(Text1, std::string(moveRefusalText(MoveResult::DestinationTaken)));
        m_moveRefusal = m_lastReport;
        return;
    }
    // A move across file systems copies the file: off the window's thread, which it outlives not
    // (the destructor waits for it).
    m_moving = true;
    YiDong->setEnabled(false);
    if (m_mover.joinable())
        m_mover.join();
    m_mover = std::thread([this, from, destination = *to] {
        const MoveResult result = moveFile(from, destination);
        QMetaObject::invokeMethod(
            this, [this, from, destination, result] { moveDone(from, destination, result); },
            Qt::QueuedConnection);
    });
}

// Several documents into one folder, chosen once, each by the safe move; what moved and what was
// refused is said, and each moved line follows its document.
void SearchWindow::moveSeveral(const std::vector<int>& rows) {
    if (m_moving)
        return;
    std::vector<SearchResult> documents;
    for (int r : rows)
        documents.push_back(*m_results->at(r));
    const std::optional<std::string> folder = m_dialogs.chooseMoveFolder(documents.front().path);
    List1->setFocus(Qt::OtherFocusReason);
    if (!folder || folder->empty())
        return;
    m_moving = true;
    YiDong->setEnabled(false);
    if (m_mover.joinable())
        m_mover.join();
    m_mover = std::thread([this, documents = std::move(documents), folder = *folder] {
        std::vector<ManyMoved> moves = moveIntoFolder(documents, folder);
        QMetaObject::invokeMethod(
            this,
            [this, moves = std::move(moves), folder] {
                m_moving = false;
                YiDong->setEnabled(true);
                for (std::size_t i = 0; i < moves.size(); ++i)
                    if (moves[i].result == MoveResult::Moved)
                        m_results->follow(moves[i].from, moves[i].to);
                showReport(Text1, manyMovedReport(moves, displayPath(folder)));
                emit moveFinished();
            },
            Qt::QueuedConnection);
    });
}

void SearchWindow::moveDone(const std::string& from, const std::string& to, MoveResult result) {
    m_moving = false;
    YiDong->setEnabled(true);
    // A refused move is said, or the user would take the file for moved; a move made takes back
    // what was said of the last one refused.
    if (const std::string_view refusal = moveRefusalText(result); !refusal.empty()) {
        showReport(Text1, std::string(refusal));
        m_moveRefusal = m_lastReport;
    } else if (!m_moveRefusal.isEmpty() && m_lastReport == m_moveRefusal) {
        showReport(Text1, "");
    }
    // The entry follows the file, so that a click opens it where it now is.
    if (result == MoveResult::Moved)
        m_results->follow(from, to);
    emit moveFinished();
}

} // namespace search
