#include "lib_ads/ads_audio_duck.h"

#include "app/app.h"
#include "app/sounds.h"
#include "engine/time/timers.h"

namespace wendlow {

void AdsAudioDuck::restore() {
    if (lowered_) on_ios_ads_event({{"name", "ios_ads_event"}, {"mode", true}});
}

void AdsAudioDuck::on_ios_ads_event(const engine::Value& event) {
    if (store_ != "itunes" || event.is_null()) return;
    const bool mode = !engine::isFalse(event, "mode");
    log_.debug(std::string("on_ios_ads_event ") + (mode ? "true" : "false"));
    auto& audio = app_.rt.audio();
    auto& timers = app_.rt.timers();
    // One resume at a time: an ad that covers the app within the second after the last one closed must
    // not have the audio come back under it.
    timers.cancel(resumeTimer_);
    resumeTimer_ = {};
    lowered_ = !mode;
    if (!mode) {
        audio.pauseAll();
        audio.setMasterVolume(0.0001);
        log_.debug("on_ios_ads_event - volume set to: 0.0001");
        return;
    }
    resumeTimer_ = timers.performWithDelay(
        1000,
        [this](const engine::TimerEvent&) {
            resumeTimer_ = {};
            log_.debug("timer : on_ios_ads_event");
            auto& sound = app_.rt.audio();
            sound.resumeAll();
            if (!engine::isTrue(app_.session, "music") && app_.sounds) {
                if (auto channel = app_.sounds->musicChannel()) {
                    sound.pause(*channel);
                    log_.debug("re-pause bg music on channel " + std::to_string(*channel));
                }
            }
            sound.setMasterVolume(1);
            log_.debug("on_ios_ads_event - volume set to: 1");
        },
        1, owner_);
}

}  // namespace wendlow
