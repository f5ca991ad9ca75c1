#pragma once

#include <QCompleter>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class QStringListModel;

namespace search {

// Completes a folder typed into a line with the names of the folders inside the one it is typed
// into. Those are listed on a thread of their own when the text enters another folder, so that a
// folder on a share that does not answer never holds the window up (its late listing is dropped
// once the text has moved on); each name is shown legibly and kept as its bytes.
class FolderCompleter : public QCompleter {
    Q_OBJECT
public:
    // The folder a text up to a '/' stands for, as the file system's bytes; empty for none.
    using Resolve = std::function<std::string(const QString& typed)>;
    using Lister = std::function<std::vector<std::string>(const std::string& folder,
                                                          const std::atomic<bool>* cancelled)>;

    FolderCompleter(QLineEdit* line, Resolve resolve, Lister lister = {});
    ~FolderCompleter() override;

    // The folders offered now, as bytes.
    const std::vector<std::string>& offered() const { return m_offered; }

signals:
    void listed();

private:
    void typed(const QString& text);

    QLineEdit* m_line;
    QStringListModel* m_names;
    Resolve m_resolve;
    Lister m_lister;
    QString m_listedFor; // the text up to its last '/' whose folder the list holds
    std::vector<std::string> m_offered;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::uint64_t m_generation = 0;
};

} // namespace search
