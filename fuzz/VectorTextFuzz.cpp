// The vector text of the live state ("1.5|0|-2") and its number format: any string read as
// each vector kind under the point and the comma format, and any float written and read back
// within the seven digits the format keeps.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "utils/storage/VectorJsonConverters.h"

namespace {

using utils::storage::Json;
using utils::storage::NumberFormat;
using utils::storage::VectorText;

NumberFormat Comma() {
    NumberFormat f;
    f.DecimalSeparator = ",";
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::QuietLogs();
    static const NumberFormat formats[] = {NumberFormat::Invariant(), Comma()};
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Json token = text;
    for (const NumberFormat& format : formats) {
        for (int count = 2; count <= 4; ++count) {
            float out[4] = {};
            try {
                VectorText::Split(token, out, count, format, "Vector");
            } catch (const utils::storage::JsonError&) {
            }
        }
        try {
            (void)format.ParseFloat(text);
        } catch (const std::invalid_argument&) {
        }
    }
    if (size >= sizeof(float)) {
        float value;
        std::memcpy(&value, data, sizeof value);
        if (std::isfinite(value)) {
            for (const NumberFormat& format : formats) {
                const float back = format.ParseFloat(format.FormatGeneral7(value));
                // Seven significant digits: the relative error stays below 1e-6.
                if (!(std::fabs(back - value) <= std::fabs(value) * 1e-6f + 1e-38f))
                    std::abort();
            }
        }
    }
    return 0;
}
