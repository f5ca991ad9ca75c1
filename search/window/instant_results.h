#pragma once

// The box 即时 of the search window and what it does: while it is on, each change of the search
// text (or of 拼音 / 多词) asks the index of the start folder (InstantSearch, on its own thread) and
// the answer fills the result list, with the summary and the index's size and freshness on the
// status line; while the first index of a folder is read, its progress, and the answers from the
// part read so far, the summary saying they are only that. 查找 and Enter still run
// the walk; an answer that comes while the walk runs is dropped. The window tells this object
// when it is shown or hidden and when the start folder changes.

#include "search/index/instant_search.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QCheckBox;
class QLineEdit;

namespace search {

class ResultModel;
class SearchOptions;

class InstantResults : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QCheckBox* box;    // 即时
        QCheckBox* smart;  // 拼音 / 多词
        QLineEdit* text;   // 查询
        QLineEdit* status; // the status line
        ResultModel* results;
        std::function<FileType()> kind; // the kind chosen, which a walk would find alone
    };
    // `summarize` words the summary of what the list shows for a pattern (the window knows the
    // kind it narrows the list to).
    InstantResults(Controls controls, SearchOptions& options, std::function<std::string()> startFolder,
                   std::function<bool()> walking, std::function<void(const std::string&)> report,
                   std::function<std::string(std::string_view pattern)> summarize, QObject* parent = nullptr);
    ~InstantResults() override;

    void shown();
    void hidden();
    void folderChanged();
    // The walk takes the list over: what it holds is no longer an answer of the index's.
    void walkStarted();
    // Whether the list holds an answer of the index's; and the kind chosen changed, which the index
    // is asked again for, as a walk would find that kind alone.
    bool showsAnswer() const { return m_showsAnswer; }
    void kindChanged();
    // The folders left out changed: the text is asked again.
    void exclusionsChanged() { ask(); }
    // The index's state, as the status line shows it after the summary (for tests).
    QString statusText() const;

private:
    void toggled(bool on);
    void ask();
    void answered(InstantAnswer answer);
    void statusChanged(const InstantStatus& status);
    void showLine();
    // The sizes and times of what the list shows, which the index does not keep, read on a
    // thread of their own and filled in as they come; a newer question stops the reading.
    void readDetailsLater(std::uint64_t number);

    Controls m_controls;
    SearchOptions& m_options;
    std::function<std::string()> m_startFolder;
    std::function<bool()> m_walking;
    std::function<void(const std::string&)> m_report;
    std::function<std::string(std::string_view)> m_summarize;
    bool m_showsAnswer = false;
    std::unique_ptr<InstantSearch> m_search;
    std::string m_folder; // the folder m_search holds
    bool m_shown = false;
    std::uint64_t m_latest = 0; // the number of the last question
    InstantStatus m_status;
    std::string m_pendingText;    // the text of the last question
    std::string m_pendingFolder;  // the folder of the last question
    std::string m_answeredFolder; // the folder whose answer the list shows
    std::string m_summary;        // of the last answer shown
    bool m_partial = false;       // that answer is of the part of the tree read so far
    QString m_line;               // what this object last wrote on the status line
    QTimer m_clock;               // the freshness, once a second
    // The number of the answer whose details are wanted; 0 for none.
    std::shared_ptr<std::atomic<std::uint64_t>> m_detailsWanted =
        std::make_shared<std::atomic<std::uint64_t>>(0);
};

} // namespace search
