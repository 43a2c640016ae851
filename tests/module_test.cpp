// Dispatch, About, global setup, parameter UI and parameter setup, through
// the module's entry point.
#include "module_fixture.h"

#include <climits>
#include <cstring>
#include <vector>

using host::Op;

namespace {

// Fills every byte with 0xAB before a call, so that a field the module leaves alone still reads
// 0xAB afterwards and one it writes, even with zero, stands out.
void Scribble(PF_OutData* out)
{
    std::memset(out, 0xAB, sizeof *out);
    // The last byte ends the message, so reading an untouched return_msg as a C string stops
    // inside the array.
    out->return_msg[sizeof out->return_msg - 1] = 0;
}

TEST_F(ModuleTest, UnhandledCommandCodesSucceedAndChangeNothing)
{
    const int32_t codes[] = {2, 3, 5, 6, 7, 8, 9, 10, 12, 15, 16, 1000000, INT_MAX, -1, INT_MIN};
    for (int32_t code : codes) {
        Scribble(&host_.out_data());
        // Taken after the scribble and before the send; the memcmp then covers the whole struct,
        // padding included.
        PF_OutData before = host_.out_data();
        EXPECT_EQ(host_.Send(code), PF_Err_NONE) << code;
        EXPECT_EQ(std::memcmp(&before, &host_.out_data(), sizeof before), 0) << code;
        EXPECT_CONTRACT_KEPT(host_);
    }
    EXPECT_TRUE(host_.log().calls().empty());
}

TEST_F(ModuleTest, AboutWritesNameVersionAndDescription)
{
    EXPECT_EQ(host_.About(), PF_Err_NONE);
    EXPECT_CONTRACT_KEPT(host_);
    const std::string text = host_.out_data().return_msg;
    EXPECT_EQ(text, "Chromastrander - v1.0\r\r"
                    "Made by Valdrimonastudio\r\r"
                    "Map a sequence into a palette.\r\r"
                    "https://www.valdrimonastudio.example/chromastrander");
    // Lines are parted by carriage returns alone.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // The exact list also proves that the suite is released after its one use.
    EXPECT_EQ(host_.log().Ops(),
              (std::vector<Op>{Op::AcquireSuite, Op::Sprintf, Op::ReleaseSuite}));
    EXPECT_EQ(host_.log().calls()[0].text, "PF ANSI Suite");
    EXPECT_EQ(host_.log().calls()[0].args[0], 1);
}

TEST_F(ModuleTest, GlobalSetupReportsVersionAndDeepColourOnly)
{
    // The second pass scribbles again, so it fails if the module fills the fields only on its
    // first call.
    for (int call = 0; call < 2; ++call) {
        Scribble(&host_.out_data());
        EXPECT_EQ(host_.GlobalSetup(), PF_Err_NONE);
        EXPECT_EQ(host_.out_data().my_version, 524289u);
        // Compared whole rather than masked, so one extra flag fails too.
        EXPECT_EQ(host_.out_data().out_flags, 0x02000000);
        EXPECT_EQ(static_cast<uint32_t>(host_.out_data().num_params), 0xABABABABu);
        // Without the cast, 0xAB in a signed char would be -85 and never equal 171.
        EXPECT_EQ(static_cast<unsigned char>(host_.out_data().return_msg[0]), 0xAB);
    }
    EXPECT_TRUE(host_.log().calls().empty());
}

TEST_F(ModuleTest, UpdateParamsUIDoesNothing)
{
    Scribble(&host_.out_data());
    const PF_OutData before = host_.out_data();
    EXPECT_EQ(host_.UpdateParamsUI(), PF_Err_NONE);
    int unused = 0;
    // Sent again with a non-null extra pointer; `before` spans both calls.
    EXPECT_EQ(host_.Send(PF_Cmd_UPDATE_PARAMS_UI, &unused), PF_Err_NONE);
    EXPECT_EQ(std::memcmp(&before, &host_.out_data(), sizeof before), 0);
    EXPECT_TRUE(host_.log().calls().empty());
}

// memset also clears padding and unused union bytes, which the memcmp against the declared
// definitions depends on.
PF_ParamDef Zeroed()
{
    PF_ParamDef def;
    std::memset(&def, 0, sizeof def);
    return def;
}

// Listed in the order of declaration, since the test compares by position. The namesptr fields
// stay null here.
std::vector<PF_ParamDef> ExpectedDefinitions()
{
    PF_ParamDef layer = Zeroed();
    layer.uu.id = 1;
    layer.param_type = PF_Param_LAYER;
    std::strcpy(layer.name, "Footage Layer");
    layer.u.ld.dephault = PF_LayerDefault_NONE;

    PF_ParamDef button = Zeroed();
    button.uu.id = 2;
    button.param_type = PF_Param_BUTTON;
    std::strcpy(button.name, "Flush Buffer");
    button.flags = 64;

    PF_ParamDef popup = Zeroed();
    popup.uu.id = 3;
    popup.param_type = PF_Param_POPUP;
    std::strcpy(popup.name, "Mode");
    // Popup values count from 1, so this selects "Color", the first of the two choices.
    popup.u.pd.value = 1;
    popup.u.pd.dephault = 1;
    popup.u.pd.num_choices = 2;
    return {layer, button, popup};
}

TEST_F(ModuleTest, ParamsSetupDeclaresLayerButtonAndPopupInOrder)
{
    EXPECT_EQ(host_.ParamsSetup(), PF_Err_NONE);
    EXPECT_CONTRACT_KEPT(host_);
    // Three declared parameters plus the effect's own input layer, which the host counts as
    // parameter 0.
    EXPECT_EQ(host_.out_data().num_params, 4);

    std::vector<int64_t> indices;
    for (const host::Call& call : host_.log().calls()) {
        if (call.op == Op::AddParam) {
            indices.push_back(call.args[0]);
        }
    }
    // An index of -1 appends, so the order of the calls fixes the order of the parameters.
    EXPECT_EQ(indices, (std::vector<int64_t>{-1, -1, -1}));
    EXPECT_EQ(host_.log().Ops(), (std::vector<Op>{Op::Strcpy, Op::AddParam, Op::Strcpy,
                                                  Op::AddParam, Op::Strcpy, Op::AddParam}));

    const std::vector<PF_ParamDef>& declared = host_.declared_params();
    // Stops the test here on a wrong count, because the lines below index into the vector.
    ASSERT_EQ(declared.size(), 3u);
    EXPECT_STREQ(declared[1].u.button_d.u.namesptr, "Flush");
    EXPECT_STREQ(declared[2].u.pd.u.namesptr, "Color|Luminance");

    // Every byte not named by the definition is zero, also after the button
    // set its flags and label; the texts are compared apart as pointers.
    std::vector<PF_ParamDef> expected = ExpectedDefinitions();
    // A copy, so that the pointers can be nulled to match the expected definitions.
    std::vector<PF_ParamDef> actual = declared;
    actual[1].u.button_d.u.namesptr = nullptr;
    actual[2].u.pd.u.namesptr = nullptr;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(std::memcmp(&expected[i], &actual[i], sizeof(PF_ParamDef)), 0)
            << "definition " << i + 1 << " (" << actual[i].name << ")";
    }
}

} // namespace
