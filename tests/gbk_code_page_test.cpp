// The committed code page table against the decoder it was made from (Qt's, ICU's), which
// the window draws with: the batch's files and the window show the same characters.
#include <gtest/gtest.h>

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include "gbk/code_page.h"

namespace phrasecount {
namespace {

TEST(GbkCodePage, TheTableIsTheDecodersCharacterForEveryPair) {
    QStringDecoder decoder("GBK");
    ASSERT_TRUE(decoder.isValid());
    int assigned = 0;
    for (int lead = 0x00; lead <= 0xFF; ++lead) {
        for (int trail = 0x00; trail <= 0xFF; ++trail) {
            const auto lead_byte = static_cast<unsigned char>(lead);
            const auto trail_byte = static_cast<unsigned char>(trail);
            const char16_t table = GbkPairCharacter(lead_byte, trail_byte);
            if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail == 0x7F || trail == 0xFF) {
                ASSERT_EQ(table, u'\0') << lead << ' ' << trail;
                continue;
            }
            const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
            decoder.resetState();
            const QString live = decoder.decode(QByteArrayView(pair, 2));
            ASSERT_EQ(live.size(), 1) << lead << ' ' << trail;
            ASSERT_EQ(table, live.front().unicode()) << lead << ' ' << trail;
            ++assigned;
        }
    }
    EXPECT_EQ(assigned, 126 * 190);
}

}  // namespace
}  // namespace phrasecount
