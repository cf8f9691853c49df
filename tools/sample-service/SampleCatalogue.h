#pragma once
// The sample catalogue of nelvo-sample-service: users' and official actions of every type
// (each with a cover, a description picture and a zip package holding its robot file),
// recommendation banners, a promotion with its ranking, comments with replies, favourites
// and one account to log in with. Everything is generated when the service starts; nothing
// of it is kept in the source tree. The loopback service keeps what the client adds
// (favourites, comments, uploads) for as long as it runs.
//
//   LoopbackWebService service(RequestEnvelope::signingConstant());
//   service.start(8808);
//   QString error;
//   if (!SampleCatalogue::populate(service, folder, error)) ...

#include <QString>

class LoopbackWebService;

struct SampleAccount
{
    QString userName;
    QString password;
    int userId = -1;
};

namespace SampleCatalogue {

// Users' and official actions of each of the five types.
constexpr int kActionsPerTypeAndSource = 3;

// The account the service knows (its favourites and some uploads are in the catalogue).
SampleAccount account();

// Writes the pictures and packages under folder (made when missing; uploads are kept in its
// "uploads" folder), serves them on service, which must be started (the addresses in the
// catalogue name its port), and fills the service's catalogue. False, with error set, when a
// file cannot be written.
bool populate(LoopbackWebService& service, const QString& folder, QString& error);

} // namespace SampleCatalogue
