/*
 * Keeps the result list and the status line in step with an index search while the box is checked.
 * Changes of the text go through ask(), which notes the question's number; answered() accepts only
 * that number, fills the list and starts a thread for missing details. The search's callbacks and
 * that thread return through postToApplication and check a QPointer first. shown() has to create
 * the search before ask() can do anything, and a running walk keeps answers out of the list.
 */
#include "search/window/instant_results.h"

#include "base/post_to_application.h"
#include "base/qt_text.h"
#include "search/index/kept_index.h"
#include "search/match/name_match.h"
#include "search/result_details.h"
#include "search/search_texts.h"
#include "search/store/options.h"
#include "search/window/result_model.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>

#include <time.h>

#include <algorithm>
#include <thread>

namespace search {

namespace {

// Whole seconds, with the fraction cut off: 2.9 seconds ago gives 2.
std::int64_t secondsSince(std::int64_t realtimeNs) {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return (t.tv_sec * 1'000'000'000LL + t.tv_nsec - realtimeNs) / 1'000'000'000LL;
}

} // namespace

InstantResults::InstantResults(Controls controls, SearchOptions& options,
                               std::function<std::string()> startFolder, std::function<bool()> walking,
                               std::function<void(const std::string&)> report,
                               std::function<std::string(std::string_view)> summarize, QObject* parent)
    : QObject(parent), m_controls(controls), m_options(options), m_startFolder(std::move(startFolder)),
      m_walking(std::move(walking)), m_report(std::move(report)), m_summarize(std::move(summarize)) {
    // The box is set before its signal is connected, so restoring the option does not run
    // toggled() and write it back.
    m_controls.box->setChecked(m_options.instantSearch());
    connect(m_controls.box, &QCheckBox::toggled, this, &InstantResults::toggled);
    connect(m_controls.text, &QLineEdit::textChanged, this, [this] { ask(); });
    connect(m_controls.smart, &QCheckBox::toggled, this, [this] { ask(); });
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, [this] {
        // Only while the line still shows what this object wrote there.
        if (!m_line.isEmpty() && m_controls.status->text() == m_line)
            showLine();
    });
}

// The reading thread shares this counter and may outlive the object; 0 tells it that its answer is
// no longer wanted.
InstantResults::~InstantResults() {
    m_detailsWanted->store(0);
}

// Switching off destroys the search, and ask() then returns at once. Switching on while the window
// is hidden creates none; that waits for shown().
void InstantResults::toggled(bool on) {
    m_options.setInstantSearch(on);
    if (!on) {
        m_showsAnswer = false;
        m_search.reset();
        m_folder.clear();
        m_clock.stop();
        return;
    }
    if (m_shown)
        shown();
    ask();
}

void InstantResults::shown() {
    m_shown = true;
    if (!m_controls.box->isChecked())
        return;
    if (!m_search) {
        // Told on the search's thread, which may outlive this object.
        QPointer<InstantResults> self(this);
        m_search = std::make_unique<InstantSearch>(
            [self](const InstantStatus& status) {
                base::postToApplication([self, status] {
                    if (self)
                        self->statusChanged(status);
                });
            },
            [self](InstantAnswer answer) {
                // The answer is moved into shared storage, so copying the closure does not copy
                // the results.
                auto shared = std::make_shared<InstantAnswer>(std::move(answer));
                base::postToApplication([self, shared] {
                    if (self)
                        self->answered(std::move(*shared));
                });
            },
            indexStore());
    }
    const std::string folder = m_startFolder();
    // Compared with the folder of the answer on show, not with m_folder, which hidden() clears.
    // Hiding and showing the window in the same folder therefore keeps the answer.
    const bool otherFolder = folder != m_answeredFolder;
    m_folder = folder;
    m_search->open(m_folder, m_controls.smart->isChecked()); // checked on every showing
    m_clock.start();
    // What the list holds was found in another folder: it goes, and the text is asked anew.
    if (otherFolder && !m_controls.text->text().isEmpty() && !m_walking()) {
        m_controls.results->clear();
        m_showsAnswer = false;
        m_summary.clear();
        showLine();
        ask();
    }
}

// The search object is kept but closed, so the next shown() can open a folder with it again.
void InstantResults::hidden() {
    m_shown = false;
    m_clock.stop();
    if (m_search)
        m_search->close();
    m_folder.clear();
}

void InstantResults::folderChanged() {
    if (m_search && m_shown && m_startFolder() != m_folder)
        shown();
}

// Puts the current text to the index. The number returned becomes m_latest, which makes answers to
// earlier questions stale, and storing 0 in m_detailsWanted stops the reading of details for the
// previous list.
void InstantResults::ask() {
    if (!m_search || !m_controls.box->isChecked())
        return;
    const std::string text = base::toUtf8(m_controls.text->text());
    if (text.empty()) {
        // Nothing asked: the list keeps nothing, the line the index's state.
        ++m_latest;
        if (!m_walking()) {
            m_controls.results->clear();
            m_showsAnswer = false;
            m_summary.clear();
            showLine();
        }
        return;
    }
    IndexQuery query;
    query.text = text;
    query.smart = m_controls.smart->isChecked();
    query.type = m_controls.kind();
    m_options.excludedForWalk(query.excludedNames, query.excludedPaths);
    m_latest = m_search->ask(std::move(query));
    m_detailsWanted->store(0);
    // The line may be edited before the answer comes, so the text and folder asked about are kept
    // for answered() to use.
    m_pendingText = text;
    m_pendingFolder = m_folder;
}

void InstantResults::answered(InstantAnswer answer) {
    // An answer overtaken by a newer question, or one that comes while the walk runs, is dropped.
    if (answer.number != m_latest || m_walking())
        return;
    m_controls.results->clear();
    m_controls.results->append(answer.outcome.results);
    m_answeredFolder = m_pendingFolder;
    m_showsAnswer = true;
    // Worded after the list is filled, since the summary describes what the list shows.
    m_summary = m_summarize(searchPattern(m_pendingText));
    m_partial = answer.partial;
    if (m_partial)
        m_summary += kPartialResults;
    showLine();
    readDetailsLater(answer.number);
}

// Reads on a copy of the results, so the thread never touches the model. The number is checked
// during the reading, after it, and again before the model is filled. An empty list counts as
// complete and starts no thread.
void InstantResults::readDetailsLater(std::uint64_t number) {
    std::vector<SearchResult> results = m_controls.results->results();
    if (std::all_of(results.begin(), results.end(), [](const SearchResult& r) { return r.hasDetails(); }))
        return;
    m_detailsWanted->store(number);
    QPointer<InstantResults> self(this);
    std::thread([self, wanted = m_detailsWanted, number, results = std::move(results)]() mutable {
        readMissingDetails(results, [&] { return wanted->load() == number; });
        if (wanted->load() != number)
            return;
        auto read = std::make_shared<std::vector<SearchResult>>(std::move(results));
        base::postToApplication([self, read, number] {
            if (self && self->m_showsAnswer && self->m_latest == number)
                self->m_controls.results->fillDetails(*read);
        });
    }).detach();
}

void InstantResults::walkStarted() {
    m_detailsWanted->store(0);
    m_showsAnswer = false;
    m_summary.clear();
    // With no answered folder on record, the next shown() takes a non-empty start folder for
    // another one and asks the text anew.
    m_answeredFolder.clear();
}

// The summary is reworded at once for the list as it stands, without waiting for the answer to the
// new question.
void InstantResults::kindChanged() {
    if (!m_showsAnswer || m_walking())
        return;
    m_summary = m_summarize(searchPattern(m_pendingText));
    if (m_partial)
        m_summary += kPartialResults;
    showLine();
    ask();
}

void InstantResults::statusChanged(const InstantStatus& status) {
    m_status = status;
    // Writes only if this object has written nothing yet or its own text is still there, so a
    // message put on the line by others is not overwritten.
    if (!m_walking() && (m_line.isEmpty() || m_controls.status->text() == m_line))
        showLine();
}

// Progress while the index is being built, nothing if it has not been checked yet, otherwise its
// size and age. The age is worked out at each call, which is why m_clock keeps rewriting the line.
QString InstantResults::statusText() const {
    if (m_status.building)
        return base::toQString(indexProgressText(m_status.names));
    if (m_status.checkedAtNs == 0)
        return {};
    std::string text = indexStatusText(m_status.names, secondsSince(m_status.checkedAtNs));
    if (!m_status.kept)
        text += kIndexNotKept;
    return base::toQString(text);
}

void InstantResults::showLine() {
    if (!m_controls.box->isChecked() || m_walking())
        return;
    const QString state = statusText();
    const QString summary = base::toQString(m_summary);
    const QString line = summary.isEmpty() ? state
                         : state.isEmpty() ? summary
                                           : summary + QStringLiteral("　　") + state;
    m_report(base::toUtf8(line));
    // Read back from the control rather than taken from `line`, so later comparisons are with what
    // the control really holds.
    m_line = m_controls.status->text();
}

} // namespace search
