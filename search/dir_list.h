#pragma once

#include <QListView>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace search {

class FolderRows;

// The folder picker: the current folder with the folders above it and, below it, its own
// folders (hidden ones left out). A double click or Enter on a line makes that folder current.
// Folders are kept as the file system's bytes, so a folder with a GBK name can be picked too.
// The folders inside are listed on a thread of their own and added in batches, so that a folder
// holding hundreds of thousands of folders never holds up the window.
class DirList : public QListView {
    Q_OBJECT
public:
    explicit DirList(QWidget* parent = nullptr);
    ~DirList() override;

    const std::string& folder() const { return m_folder; }
    // Shows a folder; `notify` tells whether this counts as a change of the picker.
    void setFolder(const std::string& folder, bool notify);
    // Whether the folders inside the current one are all listed.
    bool filled() const;
    // The lines as shown, and the folder each line stands for.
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
    std::thread m_lister;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::uint64_t m_generation = 0;
};

} // namespace search
