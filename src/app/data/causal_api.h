#pragma once
// The one call wrapper of the causal data (and of the series procedure).
#include <qcoro/qcorotask.h>

#include <QString>

#include "app/data/inputs.h"
#include "app/data/instant.h"

namespace data {

class CausalApi {
 public:
  explicit CausalApi(backend::Client* db) : db_(db) {}
  // The decoded answer of remote procedure `name`, or the client's error.
  QCoro::Task<Json> rpc(const QString& name, Json params) const {
    return db_->rpc(name, std::move(params));
  }
  // The same answer as parsed text, for readers that need no tree.
  QCoro::Task<json::Document> rpcDocument(const QString& name, Json params) const {
    return db_->rpcDocument(name, std::move(params));
  }

 private:
  backend::Client* db_;
};

inline const auto causalApiProvider =
    state::provider([](state::Ref& ref) { return CausalApi(ref.read(dbProvider)); });

}  // namespace data
