/*
 * Sorts a colour transfer tag into PQ, HLG or neither, and gives the text for each; a tag other
 * than those two, unspecified included, counts as None.
 */
#include "hdr_signal.h"

namespace tool {

HdrTransfer HdrTransferOf(AVColorTransferCharacteristic transfer)
{
    switch (transfer) {
    case AVCOL_TRC_SMPTE2084:
        return HdrTransfer::Pq;
    case AVCOL_TRC_ARIB_STD_B67:
        return HdrTransfer::Hlg;
    default:
        return HdrTransfer::None;
    }
}

const char* HdrTransferName(HdrTransfer transfer)
{
    switch (transfer) {
    case HdrTransfer::Pq:
        return "PQ (SMPTE ST 2084)";
    case HdrTransfer::Hlg:
        return "HLG (ARIB STD-B67)";
    case HdrTransfer::None:
        break;
    }
    return "";
}

} // namespace tool
