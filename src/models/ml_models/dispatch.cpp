// The names the ml_models module accepts, each with its implementation.
#include "models/ml_models/ml_models_models.hpp"
#include "models/runtime/registry.hpp"

// Decides how each machine-learning name is answered: by a function, by a fixed note, or by a
// refusal because the model would have to be trained first. dispatch is the way in and gives the
// name, the rows and the constant table to the shared lookup. The function entries cover the tree,
// regression, dimension-reduction and anomaly names, and the three fixed answers above the table
// cover clustering, autoencoders and the remaining learned models. Nothing is trained or
// remembered between calls in this code.
VORAK_DECLARE_MODULE(ml_models)

namespace vorak::models::ml_models {

namespace {

// Cluster assignment needs a fitted model; the rows are not read.
constexpr FixedAnswer kClusteringNote =
    note("clustering", "Clustering requires trained model for assignment. Using simple k-means on returns.");
// Every autoencoder variant is refused as the one family it belongs to.
constexpr FixedAnswer kAutoencoders = trained_model("autoencoders");
// Neural, sequence, graph and reinforcement-learning models: the error names the name asked.
constexpr FixedAnswer kLearnedModel = trained_model();

// The value beside a name decides the kind of answer, so moving a name between groups changes what
// callers receive, not just which function runs. The clustering names all get the same note,
// whether k-means, dbscan or a mixture was asked for, and it holds no cluster labels. Spellings
// are listed one by one, including hyphenated forms such as t-sne beside tsne. Some regressions
// are listed only with the _ml ending: ridge_ml is here, plain ridge is not.
constexpr ModelEntry kEntries[] = {
    {"adaboost", tree_models},
    {"bagging", tree_models},
    {"bayesian_model_averaging", tree_models},
    {"bma", tree_models},
    {"boosting", tree_models},
    {"catboost", tree_models},
    {"cb", tree_models},
    {"decision_tree", tree_models},
    {"decision_trees", tree_models},
    {"ensemble", tree_models},
    {"extra_trees", tree_models},
    {"gaussian_process", tree_models},
    {"gaussian_process_regression", tree_models},
    {"gaussian_processes", tree_models},
    {"gradient_boosting", tree_models},
    {"k_nearest_neighbors", tree_models},
    {"knn", tree_models},
    {"lgbm", tree_models},
    {"lightgbm", tree_models},
    {"naive_bayes", tree_models},
    {"random_forest", tree_models},
    {"rf", tree_models},
    {"stacking", tree_models},
    {"support_vector_machines", tree_models},
    {"support_vector_regression", tree_models},
    {"svm", tree_models},
    {"svr", tree_models},
    {"xgb", tree_models},
    {"xgboost", tree_models},
    {"linear_regression", linear_regression},
    {"linear_regression_ml", linear_regression},
    {"logistic_regression_ml", linear_regression},
    {"ridge_ml", linear_regression},
    {"lasso_ml", linear_regression},
    {"elastic_net_ml", linear_regression},
    {"pca", dimensionality_reduction},
    {"kernel_pca", dimensionality_reduction},
    {"ica", dimensionality_reduction},
    {"nmf", dimensionality_reduction},
    {"tsne", dimensionality_reduction},
    {"t-sne", dimensionality_reduction},
    {"umap", dimensionality_reduction},
    {"isolation_forest", anomaly_detection},
    {"local_outlier_factor", anomaly_detection},
    {"lof", anomaly_detection},
    {"one_class_svm", anomaly_detection},
    {"kmeans", kClusteringNote},
    {"k_means", kClusteringNote},
    {"dbscan", kClusteringNote},
    {"gmm", kClusteringNote},
    {"gaussian_mixture", kClusteringNote},
    {"hierarchical_clustering", kClusteringNote},
    {"spectral_clustering", kClusteringNote},
    {"autoencoder", kAutoencoders},
    {"autoencoders", kAutoencoders},
    {"autoencoders_models", kAutoencoders},
    {"denoising_autoencoders", kAutoencoders},
    {"sparse_autoencoders", kAutoencoders},
    {"vae", kAutoencoders},
    {"variational_autoencoders", kAutoencoders},
    {"1d_cnn", kLearnedModel},
    {"a2c", kLearnedModel},
    {"a3c", kLearnedModel},
    {"actor_critic", kLearnedModel},
    {"autoformer", kLearnedModel},
    {"bidirectional_lstm", kLearnedModel},
    {"bilstm", kLearnedModel},
    {"cnn", kLearnedModel},
    {"continual_learning", kLearnedModel},
    {"contrastive_learning", kLearnedModel},
    {"convolutional_neural_networks", kLearnedModel},
    {"convolutional_neural_networks_models", kLearnedModel},
    {"ddpg", kLearnedModel},
    {"deep_state_space", kLearnedModel},
    {"deep_state_space_models", kLearnedModel},
    {"deepar", kLearnedModel},
    {"distributional_rl", kLearnedModel},
    {"double_dqn", kLearnedModel},
    {"dqn", kLearnedModel},
    {"dueling_dqn", kLearnedModel},
    {"few_shot_learning", kLearnedModel},
    {"gat", kLearnedModel},
    {"gcn", kLearnedModel},
    {"gnn", kLearnedModel},
    {"graph_attention_networks", kLearnedModel},
    {"graph_convolutional_networks", kLearnedModel},
    {"graph_neural_networks", kLearnedModel},
    {"gru", kLearnedModel},
    {"imitation_learning", kLearnedModel},
    {"informer", kLearnedModel},
    {"inverse_reinforcement_learning", kLearnedModel},
    {"inverse_rl", kLearnedModel},
    {"lstm", kLearnedModel},
    {"maddpg", kLearnedModel},
    {"meta_learning", kLearnedModel},
    {"n-hits", kLearnedModel},
    {"n_beats", kLearnedModel},
    {"nbeats", kLearnedModel},
    {"neural_cde", kLearnedModel},
    {"neural_ode", kLearnedModel},
    {"neural_sde", kLearnedModel},
    {"nhi_ts", kLearnedModel},
    {"offline_rl", kLearnedModel},
    {"online_learning", kLearnedModel},
    {"patchtst", kLearnedModel},
    {"policy_gradient", kLearnedModel},
    {"ppo", kLearnedModel},
    {"reinforce", kLearnedModel},
    {"sac", kLearnedModel},
    {"self_supervised", kLearnedModel},
    {"tcn", kLearnedModel},
    {"td3", kLearnedModel},
    {"temporal_convolutional_networks", kLearnedModel},
    {"temporal_fusion_transformers", kLearnedModel},
    {"temporal_graph_networks", kLearnedModel},
    {"tft", kLearnedModel},
    {"tgn", kLearnedModel},
    {"transfer_learning", kLearnedModel},
    {"transformer", kLearnedModel},
};

// The table has to come after kEntries, because a constexpr initialiser can use only what is
// already declared. The whole array is passed, so adding a name means adding one entry, with no
// count to keep in step.
constexpr ModuleTable kTable{"ml_models", "machine learning", kEntries};

}  // namespace

// Gives read access to the accepted names without running a model; the constant behind the
// reference lives as long as the program.
const ModuleTable& module_table() { return kTable; }

// The horizon is ignored even for forecasting names such as deepar or nbeats, since those are
// refused whatever horizon is asked. The unnamed parameters keep the same signature as the
// dispatch functions of the other modules.
ModelResult dispatch(std::string_view model, std::string_view /*task*/, DataRows rows, std::uint32_t /*horizon*/) {
    // The asked name must go through unchanged, because a refusal may quote it: lstm is refused as
    // lstm, while vae is refused under the family name autoencoders fixed in its entry.
    return dispatch_table(kTable, model, rows);
}

}  // namespace vorak::models::ml_models
