#pragma once

#include <QDialog>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QMenu;
class QToolButton;

namespace search {

class FolderCompleter;
class SearchOptions;

inline constexpr const char* kStartFolderCaption = "起始文件夹：";
inline constexpr const char* kStartFolderName = "起始文件夹";
inline constexpr const char* kBookmarksCaption = "收藏";
inline constexpr const char* kAddBookmarkAction = "收藏当前文件夹";
inline constexpr const char* kRemoveBookmarkMenu = "删除收藏";
inline constexpr const char* kNoBookmarks = "（还没有收藏的文件夹）";
inline constexpr const char* kGoToFolderAction = "转到文件夹…";
inline constexpr const char* kGoToFolderTitle = "转到文件夹";
// "没有这个文件夹：/x，起始文件夹未变" for a folder typed that is not there, "这不是文件夹：/x，…"
// for one that is something else (a file).
inline constexpr const char* kNoSuchFolderPrefix = "没有这个文件夹：";
inline constexpr const char* kNotAFolderPrefix = "这不是文件夹：";
inline constexpr const char* kNoSuchFolderSuffix = "，起始文件夹未变";
std::string refusedFolderText(const std::string& folder, bool there);

// The start folder typed, or pasted, or chosen from the last folders searched from (its
// drop-down) or from the folders kept (收藏): a line with completion of folder names, "~" for
// home, Enter to go there. It shows the start folder when it changes elsewhere. What it is told
// is kept in the options: the folders kept, added and removed here, and the recent ones.
class StartFolderField : public QWidget {
    Q_OBJECT
public:
    // `current` is the start folder as the picker shows it.
    StartFolderField(SearchOptions& options, std::function<std::string()> current, QWidget* parent = nullptr);
    ~StartFolderField() override;

    // Shows the folder (as bytes) in the line.
    void showFolder(const std::string& folder);
    // The drop-down anew from the options, after the recent folders changed.
    void refresh();
    // The folder the line names now, as bytes; empty when it names none.
    std::string typedFolder() const;
    QComboBox* line() const { return m_path; }
    QToolButton* bookmarkButton() const { return m_bookmarks; }
    // Its controls come after `before` with Tab.
    void followInTabOrder(QWidget* before);

signals:
    // A folder (bytes) the user chose to start from; whether it is one is not yet asked.
    void chosen(const std::string& folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillBookmarks();
    std::vector<std::string> known() const;

    SearchOptions& m_options;
    std::function<std::string()> m_current;
    QLabel* m_caption;
    QComboBox* m_path;
    QToolButton* m_bookmarks;
    QMenu* m_menu;
    FolderCompleter* m_completer;
    std::string m_shown; // the folder the line shows, until it is edited
};

// The same at the designed size, where the window has no room for it: from the folder picker's
// menu (转到文件夹…). Enter or 确定 goes to the folder typed, Esc or 取消 leaves.
class GoToFolderDialog : public QDialog {
    Q_OBJECT
public:
    GoToFolderDialog(SearchOptions& options, std::function<std::string()> current, QWidget* parent = nullptr);

    StartFolderField* field() const { return m_field; }
    // Said under the line (a folder that is not one); the dialog stays.
    void say(const QString& text);

private:
    StartFolderField* m_field;
    QLabel* m_message;
};

} // namespace search
