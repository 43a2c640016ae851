// Ten seconds of footage made in code, so the tool shows what the effect does
// without any file: eight short shots of strong colours, some cut and some
// dissolving into the next, each with a moving highlight, fading in and out.
#pragma once

#include "footage.h"

#include <optional>

namespace tool {

class BuiltinFootage final : public Footage {
  public:
    // At `rate` frames per second, 24 when none is given.
    explicit BuiltinFootage(std::optional<FrameRate> rate);

    const FootageInfo& info() const override { return info_; }
    int64_t CountFrames(const std::function<void(int64_t)>& progress) override;
    bool MoveTo(int64_t index, const std::stop_token& stop) override;
    int64_t FramesSeen() const override;
    DecodedFrame TakeCurrent() override;

  private:
    FootageInfo info_;
    int64_t frame_ = -1;
};

} // namespace tool
