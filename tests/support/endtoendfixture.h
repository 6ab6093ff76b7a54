#pragma once

#include "sampleservice.h"

#include "appcore/appmodel.h"
#include "client/apiclient.h"
#include "client/deviceinfo.h"
#include "client/recheckgate.h"
#include "client/sessionstore.h"
#include "core/settings.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace mavix::test {

// One computer at the sample service, for end-to-end tests: the running service and what the
// program keeps between its starts (keyring, settings, cache folder), with a re-ask gate of its
// own. makeModel() starts the program over it; signIn() signs in by the code the service prints.
//
// Declare it before the models and windows a test keeps, so they end before the service does.
// The service may fail to start: check isRunning() first (in initTestCase).
struct EndToEndFixture
{
    EndToEndFixture() = default;
    explicit EndToEndFixture(const SampleService::Options &options);
    EndToEndFixture(const EndToEndFixture &) = delete;
    EndToEndFixture &operator=(const EndToEndFixture &) = delete;

    bool isRunning() const { return service.isRunning(); }
    QString failure() const { return service.failure(); }

    // The setup makeModel() uses, for a test that adds to it (a clock, desktop hooks).
    AppModelSetup setup();
    // A start of the program: a new app model over this computer's keyring, settings and cache.
    std::unique_ptr<AppModel> makeModel();

    // A client with a keyring of its own, as another program or computer has.
    std::unique_ptr<APIClient> makeClient(std::shared_ptr<SessionStoring> sessions,
                                          std::shared_ptr<DeviceIDStoring> devices);

    // Signs the client in with the code the service prints for the address, as the sign-in
    // screen does, and gives verify()'s answer. Throws when no code comes or the service refuses.
    std::optional<SignInDevice> signIn(APIClient &client, const QString &email);
    // The same through the model's client, then hands the answer to the model.
    std::optional<SignInDevice> signIn(AppModel &model, const QString &email);
    // Signs this computer's keyring in, so that the next makeModel() starts signed in.
    std::optional<SignInDevice> signIn(const QString &email);

    // The device this computer names itself when it signs in.
    static DeviceInfo device();

    SampleService service;
    QTemporaryDir cacheRoot;
    MemorySettings settings;
    std::shared_ptr<MemorySessionStore> sessionStore = std::make_shared<MemorySessionStore>();
    std::shared_ptr<MemoryDeviceIDStore> deviceStore = std::make_shared<MemoryDeviceIDStore>();
    RecheckGate gate {60, std::chrono::seconds(600), [] {
                          return std::chrono::system_clock::now();
                      }};
};

} // namespace mavix::test
