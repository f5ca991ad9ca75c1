// How long the result list takes to sort a full store (3001 results) by each column, either way,
// through its model as a header click does: the median of 21 runs of each, against one frame
// (16.7 ms at 60 Hz).
//   build/bench/sort_results
#include "search/window/result_model.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::mt19937 random(31);
    const char* const words[] = {"轴承", "端盖", "图纸", "Report", "bearing", "说明书", "清单", "装配"};
    const char* const types[] = {".pdf", ".dwg", ".docx", ".xlsx", ".jpg", ".zip", ".step", ".txt"};
    std::vector<search::SearchResult> results;
    for (std::size_t i = 0; i < search::kResultCapacity; ++i) {
        const std::string folder = "/home/u/资料/项目" + std::to_string(random() % 200) + "/";
        std::string name = std::string(words[random() % 8]) + std::to_string(random() % 1000) +
                           words[random() % 8] + types[random() % 8];
        results.push_back({folder + name, folder.size(), name,
                           static_cast<std::int64_t>(random() % 50'000'000),
                           1'600'000'000 + static_cast<std::int64_t>(random() % 100'000'000)});
    }
    search::ResultModel model;
    model.append(results);
    double worst = 0;
    for (int column = 0; column < search::kResultColumns; ++column)
        for (Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
            std::vector<double> ms;
            for (int run = 0; run < 21; ++run) {
                model.sort(static_cast<int>(search::ResultColumn::WalkOrder), Qt::AscendingOrder);
                const auto began = std::chrono::steady_clock::now();
                model.sort(column, order);
                ms.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began)
                        .count());
            }
            std::sort(ms.begin(), ms.end());
            worst = std::max(worst, ms[10]);
            std::printf("%-10s %-10s median %6.2f ms\n", search::kResultColumnCaptions[column],
                        order == Qt::AscendingOrder ? "ascending" : "descending", ms[10]);
        }
    std::printf("slowest sort of %zu results: %.2f ms (%.0f%% of a 60 Hz frame)\n", results.size(), worst,
                worst / 16.7 * 100);
}
