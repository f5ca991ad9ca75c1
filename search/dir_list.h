#pragma once

#include <QListWidget>

#include <string>

namespace search {

// The folder picker: the current folder with the folders above it and, below it, its own
// folders (hidden ones left out), as the original's folder list showed them. A double click or
// Enter on a line makes that folder current. Folders are kept as the file system's bytes, so
// a folder with a GBK name can be picked too.
class DirList : public QListWidget {
    Q_OBJECT
public:
    explicit DirList(QWidget* parent = nullptr);

    const std::string& folder() const { return m_folder; }
    // Shows a folder; `notify` tells whether this counts as a change of the picker.
    void setFolder(const std::string& folder, bool notify);

signals:
    void folderChanged();

private:
    std::string m_folder;
};

} // namespace search
