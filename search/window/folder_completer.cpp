/*
 * Offers the subfolders of the folder being typed, listing them on a detached thread and handing
 * the names back through postToApplication. typed() starts a listing when the text up to its last
 * '/' changes, and cancels the one before. A cancel flag shared with the thread stops old work,
 * while the generation number and the QPointer keep a late result from being applied.
 */
#include "search/window/folder_completer.h"

#include "base/post_to_application.h"
#include "base/qt_text.h"
#include "search/store/start_folder.h"
#include "search/walk/subfolders.h"

#include <QLineEdit>
#include <QPointer>
#include <QStringListModel>

#include <system_error>
#include <thread>

namespace search {

FolderCompleter::FolderCompleter(QLineEdit* line, Resolve resolve, Lister lister)
    : QCompleter(line), m_line(line), m_names(new QStringListModel(this)), m_resolve(std::move(resolve)),
      m_lister(lister ? std::move(lister) : Lister(listSubfolders)) {
    setObjectName(QStringLiteral("folderCompleter"));
    setModel(m_names);
    setCompletionMode(QCompleter::PopupCompletion);
    setCaseSensitivity(Qt::CaseSensitive);
    setMaxVisibleItems(12);
    line->setCompleter(this);
    connect(line, &QLineEdit::textEdited, this, &FolderCompleter::typed);
}

FolderCompleter::~FolderCompleter() {
    if (m_cancel)
        m_cancel->store(true);
}

// The part after the last '/' does not matter here: "/home/us" and "/home/user" both give
// "/home/", so the second starts no new listing. Without a '/', lastIndexOf gives -1 and the
// folder text is empty.
void FolderCompleter::typed(const QString& text) {
    const QString folderText = text.left(text.lastIndexOf(u'/') + 1);
    if (folderText == m_listedFor)
        return;
    m_listedFor = folderText;
    if (m_cancel)
        m_cancel->store(true);
    m_cancel.reset();
    // Counted up even when no listing follows, so that a result already posted for the previous
    // folder no longer matches.
    const std::uint64_t generation = ++m_generation;
    m_offered.clear();
    m_names->setStringList({});
    const std::string folder = folderText.isEmpty() ? std::string() : m_resolve(folderText);
    if (folder.empty())
        return;
    // Each listing gets a flag of its own; reusing the old one would revive the thread that was
    // just told to stop.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    // The thread owns what it uses and is not waited for; its names reach this completer only if
    // it is still there and the text is still in the same folder.
    auto list = [self = QPointer<FolderCompleter>(this), lister = m_lister, cancel = m_cancel, folder,
                 generation] {
        auto names = std::make_shared<std::vector<std::string>>(lister(folder, cancel.get()));
        if (cancel->load())
            return;
        base::postToApplication([self, generation, folder, names] {
            if (self && generation == self->m_generation) {
                QStringList shown;
                self->m_offered.clear();
                // Both lists are filled in step, so entry i of m_offered holds the bytes of the
                // name shown at i.
                for (const std::string& name : *names) {
                    shown << self->m_listedFor + base::toQString(shownPath(name));
                    self->m_offered.push_back(withOneSeparator(folder) + name);
                }
                self->m_names->setStringList(shown);
                self->m_cancel.reset();
                // Offered at once if the line is still being typed into.
                if (self->m_line->hasFocus() && self->m_line->text().startsWith(self->m_listedFor)) {
                    // The names arrive after the keystroke that asked for them, so the prefix is
                    // set and the popup opened by hand.
                    self->setCompletionPrefix(self->m_line->text());
                    self->complete();
                }
                emit self->listed();
            }
        });
    };
    try {
        std::thread(std::move(list)).detach();
    } catch (const std::system_error&) {
        list();
    }
}

} // namespace search
