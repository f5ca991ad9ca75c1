#pragma once

#include <QListView>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace search {

class FolderRows;

// The folder picker: the current folder with the folders above it and, below it, its own
// folders (hidden ones left out), each indented by its depth. A double click or Enter on a line
// makes that folder current; typing a folder's first letters goes to it.
// Folders are kept as the file system's bytes, so a folder with a GBK name can be picked too.
// The folders inside are listed on a thread of their own and added in batches, so that a folder
// holding hundreds of thousands of folders never holds up the window; nor does one whose listing
// never ends (a share whose server has gone): the window does not wait for that thread, whose
// late answer is dropped.
class DirList : public QListView {
    Q_OBJECT
public:
    // How the folders inside a folder are listed, sorted; it gives up, with nothing, once the
    // flag is set.
    using Lister = std::function<std::vector<std::string>(const std::string& folder,
                                                          const std::atomic<bool>* cancelled)>;

    explicit DirList(QWidget* parent = nullptr, Lister lister = {});
    ~DirList() override;

    const std::string& folder() const { return m_folder; }
    // Shows a folder; `notify` tells whether this counts as a change of the picker.
    void setFolder(const std::string& folder, bool notify);
    // Whether the folders inside the current one are all listed.
    bool filled() const;
    // The lines as shown (each the folder's name, its indent drawn), and the folder each line
    // stands for.
    int lineCount() const;
    QString lineText(int line) const;
    std::string linePath(int line) const;

signals:
    void folderChanged();
    void fillFinished();

private:
    void stopListing();
    void addBatch(std::uint64_t generation);

    FolderRows* m_rows;
    std::string m_folder;
    Lister m_lister;
    std::shared_ptr<std::atomic<bool>> m_cancel; // the listing under way; none when filled
    std::uint64_t m_generation = 0;
};

} // namespace search
