#include "main/critters/AICookieJar.h"

namespace mud {

AICookieJar* AICookieJar::make() { return new AICookieJar(); }

void AICookieJar::destroy(AICookieJar* jar) { delete jar; }

}  // namespace mud
