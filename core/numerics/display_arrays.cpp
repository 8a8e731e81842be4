#include "numerics/display_arrays.h"

#include <cmath>

namespace ondulor {

namespace {
// A density below this would underflow the views' single precision.
constexpr double density_floor = 1e-30f;
// The force field acts on the first 20 Å of the grid.
constexpr double field_end = 20.0;
// The oscillator and the barrier integrate each frame in ten sub-steps.
constexpr int classical_substeps = 10;
}  // namespace

void make_display_arrays(GridReals& plot_x, const GridDoubles& grid_x, GridReals& density,
                         const GridDoubles& im, const GridDoubles& re, std::int16_t n) {
    for (int i = 1; i <= n; ++i) {
        plot_x[i] = static_cast<float>(grid_x[i]);
        const double rho = im[i] * im[i] + re[i] * re[i];
        density[i] = rho < density_floor ? 0.0f : static_cast<float>(rho);
    }
}

void clear_reals(GridReals& values, std::int16_t n) {
    for (int i = 1; i <= n; ++i) values[i] = 0.0f;
}

double classical_speed_factor(std::int16_t n) {
    switch (n) {
        case 64: return 1.015233f;
        case 128: return 1.00737f;
        default: return 1.003387f;  // 256
    }
}

void classical_field_step(ClassicalParticle& particle, double x0, double v_field, double energy_unit,
                          double k0, double dt, double t, std::int16_t n) {
    const double r = std::abs(v_field / energy_unit);
    if (t == 0.0) {
        particle.particle_x = static_cast<float>(x0);
        particle.field_velocity = 2 * k0;
    }
    const double acceleration = particle.particle_x <= field_end ? 2 * r / 20 : 0.0;
    if (t != 0.0) {
        // The speed factor scales the displacement only, not the velocity gain.
        particle.field_velocity = particle.field_velocity + acceleration * dt;
        particle.particle_x = static_cast<float>(
            particle.particle_x + particle.field_velocity * classical_speed_factor(n) * dt);
    }
}

void classical_oscillator_step(ClassicalParticle& particle, double e, double energy_unit,
                               double anharmonicity, double l, double t, double dt, std::int16_t n) {
    double x = particle.oscillator_x;
    double& v = particle.oscillator_velocity;
    if (t == 0.0) {
        x = l / 2;
        v = 2 * std::sqrt(e / energy_unit);
    }
    if (t != 0.0) {
        const double f = classical_speed_factor(n);
        const double h = dt / classical_substeps;
        for (int step = 0; step < classical_substeps; ++step) {
            const double u = x - l / 2;
            // Force −dv/du = −(u + 2·anharmonicity·u³), with the mass 1/2: the
            // speed factor scales both the velocity change and the displacement.
            v = v - 4 * anharmonicity * std::pow(u, 3.0) * f * h - 2 * u * f * h;
            x = x + v * h * f;
        }
    }
    particle.oscillator_x = x;
    particle.particle_x = static_cast<float>(x);
}

void classical_barrier_step(ClassicalParticle& particle, double x0, double v0, double energy_unit,
                            double e, double dt, double t, double xa, double xb, std::int16_t n) {
    const double w = std::sqrt(e / energy_unit);
    double& v = particle.barrier_velocity;
    if (t == 0.0) {
        particle.particle_x = static_cast<float>(x0);
        v = 2 * w;
        particle.reflected = 0;
    }
    if (t != 0.0) {
        const double f = classical_speed_factor(n);
        const double h = dt / classical_substeps;
        // The edges are compared in single precision, like the position.
        const float edge_a = static_cast<float>(xa);
        const float edge_b = static_cast<float>(xb);
        for (int step = 0; step < classical_substeps; ++step) {
            const float x = particle.particle_x;
            if (edge_a <= x && x <= edge_b) {
                if (e >= v0) {
                    v = 2 * std::sqrt((e - v0) / energy_unit);
                } else {
                    v = -2 * w;
                    particle.reflected = 1;
                }
            } else if (particle.reflected == 0) {
                v = 2 * w;
            }
            particle.particle_x = static_cast<float>(x + v * h * f);
        }
    }
}

}  // namespace ondulor
