// The consent service's answer: any body is read without a crash; a strip is asked for only with a text
// to show, and its link is a web page (the answer's own or the fallback); the text splits into the
// strip's lines.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/value_json.h"
#include "engine/device/url_opener.h"
#include "fuzz/fuzz_check.h"
#include "services/lib_gdpr_notice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace wendlow;
    const std::string fallback = "https://privacy.example/";
    const NoticeReading reading =
        readNoticeAnswer(std::string_view(reinterpret_cast<const char*>(data), size), fallback);
    if (reading.kind != NoticeReading::Kind::Show) return 0;
    const NoticeAnswer& answer = reading.answer;
    fuzz::check(!answer.text.empty() && answer.text != "e");
    fuzz::check(answer.privacyUrl == fallback || engine::isOpenableUrl(answer.privacyUrl));
    size_t length = 0;
    const auto lines = my_split(answer.text, "\\n");
    for (const auto& line : lines) length += line.size();
    fuzz::check(!lines.empty() && length + 2 * (lines.size() - 1) == answer.text.size());
    return 0;
}
