/*
 * Connects app models and bare API clients to one sample service and signs them in. The sign-in
 * overloads all end in the one taking a client, which requests a code, looks it up in the service
 * and verifies it.
 */
#include "endtoendfixture.h"

#include "awaittask.h"

#include <stdexcept>

namespace mavix::test {

EndToEndFixture::EndToEndFixture(const SampleService::Options &options)
    : service(options)
{
}

AppModelSetup EndToEndFixture::setup()
{
    AppModelSetup setup;
    setup.origin = service.baseURL();
    setup.sessionStore = sessionStore;
    setup.deviceStore = deviceStore;
    setup.cacheBase = cacheRoot.path();
    // Passed by address, so the fixture must outlive whatever uses this setup.
    setup.gate = &gate;
    return setup;
}

std::unique_ptr<AppModel> EndToEndFixture::makeModel()
{
    return std::make_unique<AppModel>(setup(), settings);
}

std::unique_ptr<APIClient> EndToEndFixture::makeClient(std::shared_ptr<SessionStoring> sessions,
                                                       std::shared_ptr<DeviceIDStoring> devices)
{
    // Passes no cache, whereas setup() names a cache folder for models.
    return std::make_unique<APIClient>(service.baseURL(), std::move(sessions), std::nullopt,
                                       std::move(devices),
                                       APIClientOptions {std::chrono::seconds(60), &gate});
}

std::optional<SignInDevice> EndToEndFixture::signIn(APIClient &client, const QString &email)
{
    await(client.requestCode(email));
    // The lookup follows the awaited request, since the code is read from the service, not from
    // the client's answer.
    const std::optional<QString> code = service.codeFor(email);
    if (!code)
        throw std::runtime_error("the sample service printed no sign-in code for "
                                 + email.toStdString());
    return await(client.verify(email, *code, device(), MavixClient::mac));
}

std::optional<SignInDevice> EndToEndFixture::signIn(AppModel &model, const QString &email)
{
    std::optional<SignInDevice> answer = signIn(model.api(), email);
    // The sign-in ran on the model's client, so the model itself is told of it here.
    model.didSignIn(email, answer);
    return answer;
}

std::optional<SignInDevice> EndToEndFixture::signIn(const QString &email)
{
    // This client ends with the call; the stores it was given are the ones setup() hands to
    // models.
    const std::unique_ptr<APIClient> client = makeClient(sessionStore, deviceStore);
    return signIn(*client, email);
}

DeviceInfo EndToEndFixture::device()
{
    return DeviceInfo {QStringLiteral("Test desk"), QStringLiteral("macos"), std::nullopt,
                       QStringLiteral("Debian 12")};
}

} // namespace mavix::test
