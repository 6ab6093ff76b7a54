// What the user types or pastes to save, and what the share program reads from its command
// line and standard input. Classifying is stable: the value it gives classifies the same way.
#include "fuzzcheck.h"
#include "records/saveinput.h"

using namespace mavix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(fuzz::bytes(data, size));
    const SaveInput save(input);
    switch (save.which()) {
    case SaveInput::Case::empty:
        fuzz::require(input.trimmed().isEmpty(), "only white space is empty");
        fuzz::require(save.value().isEmpty(), "empty input has no value");
        return 0;
    case SaveInput::Case::text:
        fuzz::require(save.value() == input.trimmed(), "text is the trimmed input");
        break;
    case SaveInput::Case::url:
        fuzz::require(save.value().startsWith(u"http://", Qt::CaseInsensitive)
                          || save.value().startsWith(u"https://", Qt::CaseInsensitive),
                      "a link has a web scheme");
        fuzz::require(save.value().endsWith(input.trimmed()), "a link keeps what was typed");
        fuzz::require(std::none_of(save.value().begin(), save.value().end(),
                                   [](QChar c) { return c.isSpace(); }),
                      "a link holds no white space");
        break;
    }
    fuzz::require(SaveInput(save.value()) == save, "a value classifies as itself");
    return 0;
}
