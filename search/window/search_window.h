#pragma once

// 查找, the document search window. In: the search text and 查      找 (or Enter), Esc, the
// drive and folder pickers, 保 存, a click on a result, 移动该文件到。。, 返     回. Out: the result
// list, progress, summary and elapsed time, the opened document's type and label, the saved
// default folder, moved files; backRequested() when the user leaves (返     回, Esc when no search
// runs, or the close control). The walk runs on its own thread; this window only shows it.
//
// The threads that serve this window, and how each ends:
//  - the walk (BackgroundSearch): one thread a search, owned by the search it runs; Esc or 返 回
//    sets its flag, and a walk that has not ended a second later (stuck in a folder that does
//    not answer) is left behind, owning what it uses, and ends when the system lets it;
//  - the walk's helpers (inside walkFolders): list folders ahead of the walk and end with it,
//    or are left behind the same way 300 ms after it;
//  - answers aside (base::AnswerAside): a detached thread asks whether the saved folder is still
//    a folder; the window waits a moment for the answer, a later one is posted to the window;
//  - the folder picker's lister (DirList): a thread a listing, detached, handing its lines over
//    only if the picker still wants them;
//  - the mover: one thread a move (a copy across volumes takes time), joined when the next move
//    starts and when the window goes;
//  - the launcher's reaper (desktop/): collects the programs it started, never waited for;
//  - the instant search (InstantSearch, under 即时): one thread while the box is on, which loads,
//    builds, watches and checks the index and answers each text; told to go, it is left to end
//    on its own, and hands its answers over through base::postToApplication to a QPointer.
// Work comes back to the window two ways: from a thread the window waits for (the walk's end
// while the search waits, the mover), queued to this object; from a thread that may outlive the
// window (answers aside, the lister), through base::postToApplication to a QPointer that is
// looked at first.

#include "search/match/file_types.h"
#include "search/move/move_file.h"
#include "search/store/options.h"
#include "search/store/program_store.h"
#include "search/walk/background_search.h"
#include "search/walk/folder_walk.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace search {

class DirList;
class InstantResults;
class ResultList;
class ResultModel;
class DesktopPrograms;
class Launcher;
class SearchDialogs;
class StartFolderField;
class GoToFolderDialog;

inline constexpr const char* kSearchPrompt = "请在此输入要找的文档名(可任意选取文件名中的一部分文字)";
inline constexpr const char* kSmartCaption = "拼音 / 多词";
inline constexpr const char* kFolderOfLine = "所在文件夹：";
inline constexpr const char* kOpenAction = "打开";
inline constexpr const char* kShowInFolderAction = "打开所在文件夹";
inline constexpr const char* kCopyPathAction = "复制路径";
inline constexpr const char* kOpenWithMenu = "打开方式";
inline constexpr const char* kMoveAction = "移动该文件到。。";
// The order of the list, also where its column headers are not shown (at the designed width).
inline constexpr const char* kSortMenu = "排序方式";
inline constexpr const char* kReverseOrder = "倒序";
// What a screen reader calls the controls that have no caption of their own.
inline constexpr const char* kQueryName = "要找的文档名";
inline constexpr const char* kTimeAndTypeName = "用时与文档类型";
inline constexpr const char* kStatusName = "状态";
inline constexpr const char* kResultsName = "找到的文档";
inline constexpr const char* kDriveName = "磁盘";
inline constexpr const char* kTypeName = "只显示的文档类型";
inline constexpr const char* kFolderName = "文件夹";

// More chosen documents than this are opened only once the user said so.
inline constexpr std::size_t kOpenWithoutAsking = 10;

class SearchWindow : public QWidget {
    Q_OBJECT
public:
    SearchWindow(ProgramStore store, Launcher& launcher, SearchDialogs& dialogs,
                 SearchOptions options = SearchOptions(), QWidget* parent = nullptr);
    ~SearchWindow() override;

    const std::string& startFolder() const { return m_startFolder; }
    // Searches from this folder at its next showing (or now, when it is shown), in place of the
    // saved default, which stays as it is: a folder the program was started on.
    void startAt(const std::string& folder);
    // Told each folder as the walk enters it, on the walking thread (for tests).
    void setWalkHook(std::function<void(const std::string&)> hook) {
        m_search.setFolderHook(std::move(hook));
    }
    bool searching() const { return m_search.searching() || m_waitingForResults; }
    // The desktop's programs offered under 打开方式 in a result's menu; none, no such entry.
    void setDesktopPrograms(DesktopPrograms* programs) { m_programs = programs; }
    // The dialog of the folders left out (the folder picker's menu opens it).
    void editExcludedFolders();
    // The dialog that takes a typed, recent or kept start folder (the folder picker's menu, or
    // Ctrl+L at the designed size, opens it).
    void goToFolderDialog();

signals:
    void backRequested();
    void searchFinished();
    void moveFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void activate();
    void showStartFolder(const std::string& folder);
    void savedFolderGone(std::uint64_t activation, const std::string& folder);
    void startSearch();
    // With `report` in place of the summary, when given.
    void finishSearch(const char* report = nullptr);
    void tick();
    void escape();
    void openResult(int row);
    void typeChanged();
    FileType chosenType() const;
    std::string shownSummary(std::string_view pattern) const;
    void moveSelected();
    void moveSeveral(const std::vector<int>& rows);
    std::vector<int> chosenRows(int row) const;
    void openChosen(int row);
    void moveDone(const std::string& from, const std::string& to, MoveResult result);
    void saveDefaultFolder();
    void driveChanged(int index);
    void folderChanged();
    void fillDrives();
    void showReport(QLineEdit* box, const std::string& text);
    void showProgress(const std::string& folder);
    void showFolderOf(int row);
    void showLastReport();
    void resultMenu(const QPoint& at);
    void addOpenWith(QMenu& menu, int row);
    void addSortMenu(QMenu& menu);
    void copyPath(int row);
    void goToFolder(const std::string& folder);
    // `there`: whether something else stands where the folder was asked for.
    void folderAnswered(std::uint64_t asked, const std::string& folder, bool isFolder, bool there);
    void typeStartFolder();
    bool eventFilter(QObject* watched, QEvent* event) override;

    ProgramStore m_store;
    SearchOptions m_options;
    Launcher& m_launcher;
    SearchDialogs& m_dialogs;
    DesktopPrograms* m_programs = nullptr;

    QLabel* Label3;
    QCheckBox* 智能匹配;
    QCheckBox* 即时;
    QComboBox* 类型;
    ResultList* List1;
    QGroupBox* Frame1;
    QComboBox* Drive1;
    DirList* Dir1;
    QPushButton* Command1;
    QLabel* Label1;
    QLineEdit* 查询;
    QPushButton* mnuFindFiles;
    QLineEdit* Text3;
    QPushButton* YiDong;
    QPushButton* 退出;
    QLineEdit* Text1;
    QTimer Timer1;
    StartFolderField* m_field; // above the list, once the window is tall enough for it
    QPointer<GoToFolderDialog> m_goTo;
    std::uint64_t m_folderAsked = 0; // each folder typed or chosen, for answers that come late

    std::string m_startFolder;
    std::string m_searchedFrom;             // the start folder of the search under way, or of the last one
    std::optional<std::string> m_startOnce; // for the next showing only
    std::string m_pattern;
    ResultModel* m_results;              // the results, kept once; the list shows them
    InstantResults* m_instant = nullptr; // the results from the index as the text changes (即时)
    int m_elapsedTicks = 0;
    bool m_waitingForResults = false;
    bool m_moving = false;
    bool m_toldNoStore = false;
    std::uint64_t m_activation = 0; // each showing of the window, for answers that come late
    QString m_lastReport;           // what the status line held before it showed the folder of a line
    QString m_moveRefusal;          // the refusal of the last move, while the status line says it
    BackgroundSearch m_search;
    std::thread m_mover;
};

} // namespace search
