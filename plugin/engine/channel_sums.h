// The red, green and blue sums of a layer.
#pragma once

struct ChannelSums {
    double red;
    double green;
    double blue;
};
