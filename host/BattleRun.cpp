/*
 * Plays a battle report frame by frame until its result has been up long enough, collecting
 * pictures for a contact sheet on the way. runBattle drives the director itself: the report is
 * opened after the first frame that leaves the panel layer on stage, and from then on the loop
 * follows the field's turn count and dialogue. The result is noticed through the log, where a
 * temporary sink sets a flag that the loop reads. Pictures arrive through callbacks while a later
 * frame is drawn, so a requested grab needs another pass of the loop before it is in the sheet.
 */
#include "host/BattleRun.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Classes/app/MainLayer.h"
#include "Classes/battle/BattleEntry.h"
#include "Classes/battle/BattleMan.h"
#include "Classes/ui/root_ui_impl.h"
#include "engine/director/Director.h"
#include "engine/log/Log.h"
#include "engine/ui/Widget.h"
#include "host/ContactSheet.h"
#include "host/HostDisplay.h"
#include "host/HostOptions.h"
#include "host/TriggerRunner.h"

namespace kvhost {

namespace {

constexpr double kResultSeconds = 1.0;
// Headless, a dialogue line is read for this long, then the host taps it away.
constexpr double kDialogueSeconds = 1.0;

// The launch's main scene is up with the panel manager's layer on it (the logo scene is gone).
bool panelsOnStage() {
    CUIManager* ui = CUIManager::existingInstance();
    return CMainLayer::HasInstance() && ui && ui->getHostLayer() && ui->getHostLayer()->isRunning();
}

}  // namespace

int runBattle(const HostOptions& opts, HostDisplay& display, TriggerRunner& triggers,
              const volatile std::sig_atomic_t& stop, uint64_t& played) {
    auto& director = kv::Director::instance();
    bool resultSeen = false;
    // The sink holds a reference to a local variable, so it must be removed before this function
    // returns. The loop is therefore left only by its condition or by break, and both lead to
    // removeLogSink below.
    const int sink = kv::addLogSink([&resultSeen](kv::LogTag, const std::string& line) {
        if (line.find("Battle result:") != std::string::npos) resultSeen = true;
    });
    std::vector<SheetPicture> sheet;
    auto grab = [&](const std::string& label) {
        if (opts.contactSheet.empty()) return;
        display.grabNextFrame(
            [&sheet, label](const std::vector<uint8_t>& rgba, int width, int height) {
                sheet.push_back({rgba, width, height, label});
            });
    };
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::duration<double>(opts.timeoutSeconds);
    bool opened = false;
    int lastTurns = 0;
    double resultAt = -1;
    double dialogueSince = -1;
    // Stays 3 unless the loop decides otherwise, so a stop signal or a closed window reports the
    // same status as the time-out.
    int status = 3;
    while (!stop && display.pump()) {
        const auto now = std::chrono::steady_clock::now();
        if (!display.hasWindow() && now >= deadline) {
            kv::log("host: the battle did not reach its result within %.0f s", opts.timeoutSeconds);
            break;
        }
        if (display.hasWindow()) {
            // At a window the fixed frames keep to real time.
            const auto due = start + std::chrono::duration<double>(played * opts.dt);
            if (due > now) std::this_thread::sleep_until(due);
        }
        director.mainLoop(opts.dt);
        ++played;
        triggers.afterFrame(director.getTotalTime(), display);
        if (!opened && panelsOnStage()) {
            if (!PlayBattleFromArchive(opts.battleFile, false)) {
                kv::log("host: %s holds no battle", opts.battleFile.c_str());
                status = 1;
                break;
            }
            opened = true;
            kv::log("host: battle %s opened at %.3f s", opts.battleFile.c_str(),
                    director.getTotalTime());
        }
        if (!opened) continue;
        if (SlayFieldPanel* field = BattleMan::GetInst()->GetPanel()) {
            const int turns = field->getPlayedTurns();
            // Turns are compared between frames, so a count that jumps from 2 to 4 within one
            // frame gives one picture, labelled with turn 4. Once the result is up no further
            // turns are pictured.
            if (turns > lastTurns && resultAt < 0) {
                char label[64];
                std::snprintf(label, sizeof label, "turn %d (round %d)", turns,
                              field->getCurRound() + 1);
                grab(label);
            }
            lastTurns = turns;
            kv::ui::Widget* line = field->getDialogue();
            if (line && line->isVisible() && !display.hasWindow()) {
                if (dialogueSince < 0) dialogueSince = director.getTotalTime();
                if (director.getTotalTime() >= dialogueSince + kDialogueSeconds) {
                    field->onDialogueTouched();
                    // Back to "not waiting", so that a following line gets its own full reading
                    // time.
                    dialogueSince = -1;
                }
            }
        }
        if (resultSeen && resultAt < 0) {
            resultAt = director.getTotalTime();
            grab("result");
        }
        // This cannot hold in the pass that sets resultAt, so at least one more frame is drawn and
        // the result's grab can be delivered.
        if (resultAt >= 0 && director.getTotalTime() >= resultAt + kResultSeconds) {
            status = 0;
            break;
        }
    }
    kv::removeLogSink(sink);
    if (!opts.contactSheet.empty()) {
        if (writeContactSheet(opts.contactSheet, sheet)) {
            kv::log("host: contact sheet %s, %zu frames", opts.contactSheet.c_str(), sheet.size());
        } else {
            kv::log("host: cannot write the contact sheet %s", opts.contactSheet.c_str());
            // A sheet that cannot be written spoils a successful run only; a status of 1 or 3 is
            // kept.
            if (status == 0) status = 1;
        }
    }
    kv::log("host: battle %s", status == 0 ? "played to its result" : "not played to its end");
    return status;
}

}  // namespace kvhost
