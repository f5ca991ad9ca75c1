#pragma once

// 查找, the document search window. In: the search text and 查      找 (or Enter), Esc, the
// drive and folder pickers, 保 存, a click on a result, 移动该文件到。。, 返     回. Out: the result
// list, progress, summary and elapsed time, the opened document's type and label, the saved
// default folder, moved files; backRequested() when the user leaves (返     回, Esc when no search
// runs, or the close control). The walk runs on its own thread; this window only shows it.

#include "search/background_search.h"
#include "search/folder_walk.h"
#include "search/program_store.h"

#include <QTimer>
#include <QWidget>

#include <string>
#include <thread>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace search {

class DirList;
class Launcher;
class SearchDialogs;

inline constexpr const char* kSearchPrompt = "请在此输入要找的文档名(可任意选取文件名中的一部分文字)";

class SearchWindow : public QWidget {
    Q_OBJECT
public:
    SearchWindow(ProgramStore store, Launcher& launcher, SearchDialogs& dialogs, QWidget* parent = nullptr);
    ~SearchWindow() override;

    const std::string& startFolder() const { return m_startFolder; }
    const std::vector<SearchResult>& results() const { return m_results; }
    bool searching() const { return m_search.searching() || m_waitingForResults; }

signals:
    void backRequested();
    void searchFinished();
    void moveFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void activate();
    void startSearch();
    void finishSearch();
    void tick();
    void escape();
    void openResult(int row);
    void moveSelected();
    void moveDone(const std::string& from, const std::string& to, int row, bool moved);
    void saveDefaultFolder();
    void driveChanged(int index);
    void folderChanged();
    void fillDrives();
    void showReport(QLineEdit* box, const std::string& text);
    void showProgress(const std::string& folder);

    ProgramStore m_store;
    Launcher& m_launcher;
    SearchDialogs& m_dialogs;

    QLabel* Label3;
    QListWidget* List1;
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

    std::string m_startFolder;
    std::string m_pattern;
    std::vector<SearchResult> m_results;
    int m_elapsedTicks = 0;
    bool m_waitingForResults = false;
    bool m_moving = false;
    bool m_toldNoStore = false;
    BackgroundSearch m_search;
    std::thread m_mover;
};

} // namespace search
