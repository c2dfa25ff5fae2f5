#pragma once

#include "check_duplication.h"
#include "controls.h"
#include "review_summary.h"
#include "scan_observer.h"
#include "scan_state.h"
#include "trash.h"

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace twinpics {

// Stands between the window and the duplicate search: receives every action of the user,
// owns the scan state and shows it through the window's controls.
class Controller {
public:
    // The two results of a search.
    static constexpr int pairShown = 121;
    static constexpr int walkOver = 0;

    explicit Controller(Outlets outlets);

    // Scanning a folder, chosen in the folder chooser or handed over by the desktop.
    void selectFolder();
    void applicationOpenFile(const std::string& path);

    // How each image view draws its image.
    void leftProportionally();
    void leftNone();
    void rightProportionally();
    void rightNone();

    // The answers to the pair on display, and whether deleting asks first (state 1: ask).
    void confirm(int checkboxState);
    void skip();
    void deleteLeftImage();
    void deleteRightImage();

    // The pair search: each returns pairShown or walkOver.
    int ijLine();
    int jLine();

    void quickSortRight(std::int32_t left, std::int32_t right);

    // The application's life: once the window is up, and when it closes.
    void awakeFromNib();
    void something();

    // Who hears how scans go; nobody by default. The observer must outlive the Controller.
    void setObserver(ScanObserver& observer) { observer_ = &observer; }
    // Ends the scan or search under way, once requested, as if the walk were over.
    void setStopToken(std::stop_token stop) { stop_ = std::move(stop); }

    // Whether deleting moves the file to the desktop's trash instead of removing it at once.
    // Set by the window's thread while the search's may read it.
    void setMoveToTrash(bool trash) { moveToTrash_ = trash; }
    // Puts the file last moved to the trash back where it was, and its entry back in the
    // lists; the walk goes on from where it is. False, after saying why, when it cannot.
    bool undoLastMove();

    // Sifts the runs ahead of the walk, so that the summary can tell what is left; false
    // when stopped first. Called when the search has nothing else to do.
    bool siftAhead(const std::stop_token& stop);
    ReviewSummary summary() const;

    const ScanState& scanState() const { return state_; }
    // Whether a pair of the current scan state is on display, so that the review commands
    // have something to act on.
    bool hasPairOnDisplay() const;

private:
    void scan(const std::optional<std::string>& root);
    void startOver(const std::string& folder);
    void listCandidates(std::int32_t tag);
    void finishScan(bool fromChooser, int result);

    void updatePosition();
    bool showNextTwin(std::int32_t after, ImageSizing sizing);
    int endSearch();
    void showPair(ImageSizing sizing);
    void loadImageAtPixelSize(ImageView& view, const std::string& fullPath);
    void loadImage(ImageView& view, const std::string& fullPath);

    bool deleteAfterAsking(std::int32_t victim, std::int32_t keeper);
    bool removeEntryFile(std::int32_t victim, const std::string& path);
    void count(std::uint64_t ReviewTally::*what, std::uint64_t amount);
    std::optional<std::string> reasonToKeep(const std::string& victim, const std::string& keeper);
    void resumeWithSameLeft();
    void endWalkIfOver(int result);
    void setReviewButtonsEnabled(bool enabled);

    const std::string& entry(std::int32_t index) const;

    Outlets outlets_;
    CheckDuplication checkDuplication_;
    ScanState state_;
    ScanObserver silence_;
    ScanObserver* observer_ = &silence_;
    std::stop_token stop_;
    std::atomic<bool> moveToTrash_ = false;

    // A file this session moved to the trash, and the entry it had.
    struct TrashedEntry {
        TrashedFile file;
        std::uint64_t scan; // scanCount_ of the lists it was in
        std::int32_t entry;
        std::string relativePath;
        std::uint64_t size;
    };
    std::vector<TrashedEntry> trashed_;
    std::uint64_t scanCount_ = 0;
    bool siftedAhead_ = false;
    ReviewTally scanTally_;
    ReviewTally sessionTally_;
};

} // namespace twinpics
